// Test helper: GBK bytes of a UTF-8 text, so that cases can be written in Chinese.
#pragma once

#include <string>

std::string gbk(const std::string& utf8);
