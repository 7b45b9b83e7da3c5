#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SecurityRow.h"
#include "stkdata.pb.h"

namespace qvgateway {

// The gateway's field names ("ZuiXinJia", "ZhangFu", ...) and how each is
// read from the market and packed.
//
// Units: prices in yuan with the security's decimals; rates in percent;
// volumes in shares; amounts in yuan; share counts (ZongGuBen, LiuTongAGu,
// LiuTongBGu) and market values (ZongShiZhi, LiuTongShiZhi) in units of 10,000;
// ShiJian in seconds since 1970.
class SecurityFields {
public:
    // The value of a numeric field and the decimals it is packed with;
    // nothing when the name is unknown or the market has no value.
    struct Value {
        double number;
        int decimals;
    };
    static std::optional<Value> value(SecurityRow& row, const std::string& field);
    // Whether `field` names a numeric field (one that rows can be ordered by).
    static bool isNumeric(const std::string& field);

    // Fills `out` with the code and every listed field the market has a value
    // for; names that the reply message has no field for are left out.
    static void write(SecurityRow& row, const std::vector<std::string>& fields, dzhyun::StkData& out);

    // The leading member of a block or index (LingZhangGu).
    static void writeLeader(const qvmarket::Leader& leader, dzhyun::LingZhangGuShuJu& out);
};

}  // namespace qvgateway
