// What the K-line chart's live picture programs share: the data module started, its code table
// loaded, each picture taken in the black and then the white skin, the data module ended.
#pragma once

#include <functional>
#include <iostream>
#include <memory>

#include "QvData2/Qvdata.h"
#include "look/desktop/plain_program.h"

#include "../../app/test_support/default_skin.h"
#include "../support/message_loop.h"

namespace kline_test {

// Calls shoot with "black" and then "white", the skin in force, once the code table holds `code`
// and `prepare` (when given) has succeeded; false when anything failed.
inline bool shootInBothSkins(const char* code, const std::function<bool(const char* skinName)>& shoot,
                             const std::function<bool()>& prepare = {}) {
    class NoReplies : public Quote_recv_callback {
    public:
        void recv(int, unsigned short, int, const char*, int) override {}
    };
    Qvdata_init(0);
    auto codeTable = std::make_shared<NoReplies>();
    int ids[100] = {};
    Qvdata_initCommodityInfo(ids, codeTable);
    bool ok = runMessagesUntil([code] {
        ObjInfo info{};
        return Qvdata_GetGoodsinfo(&info, code, 0) == 1;
    }, kArrivalLimitMs);
    if (!ok)
        std::cerr << "the code table did not come\n";
    if (ok && prepare)
        ok = prepare();
    for (int style = 0; ok && style < 2; ++style) {
        const DefaultSkin skin(style);
        ok = shoot(style == 0 ? "black" : "white") && ok;
    }
    Qvdata_freeInitRequest(codeTable);
    Qvdata_fini();
    return ok;
}

}  // namespace kline_test
