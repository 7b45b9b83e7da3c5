// Which converter reads a reply: chosen by the payload type and the request kind.
#include "response/converters.h"

#include "request/request_key.h"
#include "text_util.h"

namespace qvdata {

void routeReply(const dzhyun::MSG& msg, ReplyContext& ctx) {
    const std::uint16_t k = ctx.kind();
    switch (msg.id()) {
        case dzhyun::MSG::IDTbl: convertTable(msg, ctx); return;
        case dzhyun::MSG::IDQuoteKlineSingle: convertKlineMessage(msg, ctx); return;
        case dzhyun::MSG::IDQuoteTickSingle: convertTickMessage(msg, ctx); return;
        case dzhyun::MSG::IDQuoteMinSingle: convertMinuteMessage(msg, ctx); return;
        case dzhyun::MSG::IDStkData:
            if (k == kind::CodeNames || k == kind::SecurityRows || k == kind::Dyna || k == kind::Book ||
                k == kind::Ranks || k == kind::Finance) {
                convertStkData(msg, ctx);
            } else if (k == kind::BlockList) {
                convertBlockList(msg, ctx);
            }
            return;
        case dzhyun::MSG::IDPaiXu:
            if (k == kind::CodeNames) convertPaiXu(msg, ctx);
            return;
        case dzhyun::MSG::IDBlockObjOutput:
            if (k == kind::BlockMembers) convertBlockMembers(msg, ctx);
            return;
        case dzhyun::MSG::IDBlockPropOutput:
            if (k == kind::BlockList && ctx.keyText() == kRegionBlocks) convertRegionBlocks(msg, ctx);
            return;
        case dzhyun::MSG::IDTongJiApp:
            if (k == kind::BlockStat) convertTongJiApp(msg, ctx);
            return;
        case dzhyun::MSG::IDStockNews:
        case dzhyun::MSG::IDMobileNews: convertNews(msg, ctx); return;
        case dzhyun::MSG::IDStatic:
            if (k == kind::CodeTable) convertCodeTable(msg, ctx);
            return;
        case dzhyun::MSG::IDMarketTradeDate:
            if (k == kind::TradeDates) convertTradeDates(msg, ctx);
            return;
        default: ctx.deliver(k, nullptr, 0); return;
    }
}

}  // namespace qvdata
