// The quote push a web page receives: "qvQuotation=" followed by a JSON object of the quote, in
// the layout of the program's multi-line JSON texts (CR LF line ends, two-space indent), with
// these keys in this order: "StockCode", "ZuiXinJia", "ZuoShouJia", "ZhangDie", "ZhangFu",
// "ChengJiaoLiang", "ChengJiaoE", "JunJia", "HuanShouLv", "LiangBi". Prices and rates are written
// in the shortest form that reads back as the same double ("null" for a value that is not
// finite); the volume as an integer. Any thread.
#pragma once

#include <string>

#include "QvData2/records.h"

namespace quotation_text {

// Replaces out with the push of the quote (the key included).
void writePush(std::string& out, const std::string& code, const Dyna& quote);
std::string push(const std::string& code, const Dyna& quote);

}  // namespace quotation_text
