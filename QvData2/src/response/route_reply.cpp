// Which converter reads a reply: chosen by the payload type and the request kind.
#include "response/converters.h"

#include "request/request_key.h"
#include "text_util.h"

namespace qvdata {

// Chooses first by payload type, then, for the types that check it, by request kind. Tables,
// K-lines, ticks, minutes and news go to their converter whatever the kind. Where a checked kind
// does not fit, the function returns with no converter run and nothing delivered from here.
void routeReply(const dzhyun::MSG& msg, ReplyContext& ctx) {
    const std::uint16_t k = ctx.kind();
    switch (msg.id()) {
        case dzhyun::MSG::IDTbl: convertTable(msg, ctx); return;
        case dzhyun::MSG::IDQuoteKlineSingle: convertKlineMessage(msg, ctx); return;
        case dzhyun::MSG::IDQuoteTickSingle: convertTickMessage(msg, ctx); return;
        case dzhyun::MSG::IDQuoteMinSingle: convertMinuteMessage(msg, ctx); return;
        case dzhyun::MSG::IDStkData:
            // This payload type serves two converters, so the kind decides between them; a kind in
            // neither branch falls through to the return.
            if (k == RequestKind::CodeNameList || k == RequestKind::SecurityRows || k == RequestKind::DynaQuote || k == RequestKind::FiveLevel ||
                k == RequestKind::RankQuote || k == RequestKind::Finance) {
                convertStkData(msg, ctx);
            } else if (k == RequestKind::BlockList) {
                convertBlockList(msg, ctx);
            }
            return;
        case dzhyun::MSG::IDPaiXu:
            // A code-name list can also come as IDStkData above, so this kind has a converter
            // under both types.
            if (k == RequestKind::CodeNameList) convertPaiXu(msg, ctx);
            return;
        case dzhyun::MSG::IDBlockObjOutput:
            if (k == RequestKind::BlockMembers) convertBlockMembers(msg, ctx);
            return;
        case dzhyun::MSG::IDBlockPropOutput:
            // The kind alone is not enough: other block lists are converted only from IDStkData.
            if (k == RequestKind::BlockList && ctx.keyText() == kRegionBlocks) convertRegionBlocks(msg, ctx);
            return;
        case dzhyun::MSG::IDTongJiApp:
            if (k == RequestKind::BlockStat) convertTongJiApp(msg, ctx);
            return;
        case dzhyun::MSG::IDStockNews:
        case dzhyun::MSG::IDMobileNews: convertNews(msg, ctx); return;
        case dzhyun::MSG::IDStatic:
            if (k == RequestKind::CodeTable) convertCodeTable(msg, ctx);
            return;
        case dzhyun::MSG::IDMarketTradeDate:
            if (k == RequestKind::TradeDates) convertTradeDates(msg, ctx);
            return;
        // A payload type not listed above still gives a delivery, an empty one under the request's
        // own kind, unlike a listed type with an unfitting kind.
        default: ctx.deliver(k, nullptr, 0); return;
    }
}

}  // namespace qvdata
