/*
 * Forwards to the library's own conversion, so texts built here depend on utf8ToGbk.
 */
#include "gbk.h"

#include "formula/gbk_text.h"

std::string gbk(const std::string& utf8) { return formula::utf8ToGbk(utf8); }
