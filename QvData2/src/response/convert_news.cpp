// Replies delivered as they come: news items and the trade calendar.
#include "response/convert_common.h"
#include "text_util.h"

#include "msg.pb.h"

namespace qvdata {
namespace {

// The gateway's id text as a decimal number of the record's full 64 bits: leading blanks and
// one sign allowed, digits up to the first other character, 0 without digits; a number beyond
// the 64-bit range keeps its low 64 bits.
std::int64_t newsId(const std::string& text) {
    std::size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    if (pos == std::string::npos) return 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    std::uint64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10u + static_cast<std::uint64_t>(text[pos] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int64_t>(value);
}

}  // namespace

void convertNews(const dzhyun::MSG& msg, ReplyContext& ctx) {
    const auto& news = msg.repdatamobilenews();
    if (news.empty()) return;
    std::vector<NewsItem> items(static_cast<std::size_t>(news.size()));
    for (int i = 0; i < news.size(); ++i) {
        const dzhyun::MobileNews& n = news.Get(i);
        NewsItem& item = items[i];
        copyText(item.stockcode, n.stockcode());
        item.id = newsId(n.id());
        copyText(item.otime, n.otime());
        copyText(item.title, n.title());
        copyText(item.url, n.url());
        copyText(item.source, n.source());
    }
    deliverRecords(ctx, ctx.kind(), items);
}

void convertTradeDates(const dzhyun::MSG& msg, ReplyContext& ctx) {
    if (ctx.kind() != RequestKind::TradeDates) return;
    for (const dzhyun::MarketTradeDate& market : msg.repdatamarkettradedate()) {
        TradeDateInfo info;
        info.Market = market.market();
        info.TradeDate.assign(market.tradedate().begin(), market.tradedate().end());
        ctx.deliver(RequestKind::TradeDates, reinterpret_cast<const char*>(&info),
                    static_cast<int>(sizeof(TradeDateInfo)));
    }
}

}  // namespace qvdata
