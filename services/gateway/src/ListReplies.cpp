/*
 * Builds the reply messages of list requests: code tables, field rows, rankings, blocks, the trade
 * calendar and news. Each function sets the message id, then fills the repeated field that goes
 * with it, packing most numbers on the way; nothing is kept between calls. Field rows and rankings
 * share one step that sorts and cuts the rows. Lookups of blocks that find nothing throw a
 * RequestError instead of returning an empty message.
 */
#include "ListReplies.h"

#include <algorithm>

#include "Feed.h"
#include "PackedNumber.h"
#include "SecurityFields.h"

namespace qvgateway {
namespace {

// Points at the row that rowAt refers to and does not own it, so that row must stay in place until
// the message is written. The key is empty when no order was asked for or the row has no value in
// that field.
struct RankedRow {
    SecurityRow* row;
    std::optional<double> key;
};

// The rows of `codes`, ordered by `order.field` (rows without a value last)
// and cut to [start, start + count).
std::vector<RankedRow> orderedRows(const qvmarket::Market& market, const std::vector<std::string>& codes,
                                   const RowOrder& order, qvmarket::Time now) {
    std::vector<RankedRow> rows;
    rows.reserve(codes.size());
    for (const std::string& code : codes) {
        RankedRow r{&rowAt(market, code, now), std::nullopt};
        // Without an order field the rows keep the order of the codes, and only the cut below
        // applies.
        if (!order.field.empty()) {
            if (const auto v = SecurityFields::value(*r.row, order.field)) r.key = v->number;
        }
        rows.push_back(std::move(r));
    }
    if (!order.field.empty()) {
        std::stable_sort(rows.begin(), rows.end(), [&order](const RankedRow& a, const RankedRow& b) {
            // Decided before the direction is looked at, so rows without a value come last either
            // way: 3, none, 5 becomes 5, 3, none descending and 3, 5, none ascending. Two such
            // rows compare as equal, and the stable sort keeps their order.
            if (!a.key || !b.key) return a.key.has_value() && !b.key.has_value();
            return order.descending ? *a.key > *b.key : *a.key < *b.key;
        });
    }
    // A negative start counts as 0, and one past the end gives no rows.
    const std::size_t begin = std::min<std::size_t>(static_cast<std::size_t>(std::max(order.start, 0)), rows.size());
    // A negative count means all the rest. With 10 rows, start 8 and count 5, the cut is [8, 10)
    // and two rows remain.
    const std::size_t end =
        order.count < 0 ? rows.size() : std::min(rows.size(), begin + static_cast<std::size_t>(order.count));
    return {std::make_move_iterator(rows.begin() + begin), std::make_move_iterator(rows.begin() + end)};
}

}  // namespace

dzhyun::MSG codeTable(const qvmarket::Market& market, const std::string& marketCode, int type,
                      qvmarket::Time now) {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDStatic);
    for (const std::string& code : market.codes(marketCode, type)) {
        const auto info = market.info(code, now);
        // A code with no info at this moment is left out, so the table can be shorter than the
        // list of codes.
        if (!info) continue;
        auto* row = msg.add_repdatastatic();
        row->set_obj(info->code);
        row->set_zhongwenjiancheng(info->name);
        row->set_leixing(packInteger(info->type));
        row->set_zileixing(packInteger(info->subType));
        row->set_xiaoshuwei(packInteger(info->decimals));
        row->set_meishougushu(packInteger(info->lotSize));
        row->set_liutongguben(packNumber(info->floatShares, 0));
        row->set_zongguben(packNumber(info->totalShares, 0));
        // Prices are packed with the security's own number of decimals, the share counts above
        // with none.
        row->set_zuoshou(packNumber(info->prevClose, info->decimals));
        row->set_zhangting(packNumber(info->limitUp, info->decimals));
        row->set_dieting(packNumber(info->limitDown, info->decimals));
        // Sent beside the periods themselves, so it has to agree with the number of entries the
        // loop adds.
        row->set_tradetimenum(packInteger(static_cast<std::int64_t>(info->periods.size())));
        for (const auto& p : info->periods) {
            auto* period = row->add_tradetimes();
            period->set_starttime(packInteger(p.start));
            period->set_endtime(packInteger(p.end));
        }
    }
    return msg;
}

dzhyun::MSG fieldRows(const qvmarket::Market& market, const std::vector<std::string>& codes,
                      const std::vector<std::string>& fields, const RowOrder& order, qvmarket::Time now) {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDStkData);
    // The rows are cut before they are written, so fields are filled in only for those that are
    // sent.
    for (RankedRow& r : orderedRows(market, codes, order, now))
        SecurityFields::write(*r.row, fields, *msg.add_repdatastkdata());
    return msg;
}

dzhyun::MSG ranking(const qvmarket::Market& market, const std::vector<std::string>& codes,
                    const RowOrder& order, qvmarket::Time now) {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDPaiXu);
    for (RankedRow& r : orderedRows(market, codes, order, now)) {
        auto* entry = msg.add_repdatapaixu();
        entry->set_obj(r.row->code());
        // Looked up again because the sort key holds the number without its decimals. A row that
        // has no value is still listed, with its value left unset.
        if (const auto v = SecurityFields::value(*r.row, order.field)) entry->set_value(packNumber(v->number, v->decimals));
    }
    return msg;
}

dzhyun::MSG blockPaths(const qvmarket::Market& market, const std::string& prefix) {
    const auto paths = market.blockPaths(prefix);
    // A prefix that matches nothing is an error for the client, not an empty list.
    if (paths.empty()) throw RequestError(kNotFound, "no blocks under " + prefix);
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDBlockPropOutput);
    auto* element = msg.add_repdatablockpropoutput();
    for (const std::string& p : paths) element->add_name(p);
    return msg;
}

dzhyun::MSG blockMembers(const qvmarket::Market& market, const std::string& path) {
    const auto block = market.block(path);
    // Only an unknown path is an error; a known block without members gives an element with no
    // codes.
    if (!block) throw RequestError(kNotFound, "unknown block " + path);
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDBlockObjOutput);
    auto* element = msg.add_repdatablockobjoutput();
    for (const std::string& code : block->members) element->add_obj(code);
    return msg;
}

dzhyun::MSG blockStatistics(const qvmarket::Market& market, const std::string& path, qvmarket::Time now) {
    const auto stat = market.blockStat(path, now);
    if (!stat) throw RequestError(kNotFound, "unknown block " + path);
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDTongJiApp);
    auto* s = msg.add_repdatatongjiapp();
    s->set_chengjiaoe(packNumber(stat->amount, 2));
    // Both market values are divided by 10000 before packing, so 50000000 goes out as 5000.00. The
    // amount above and the net inflow below are sent undivided.
    s->set_liutongshizhi(packNumber(stat->floatValue / 10000.0, 2));
    s->set_zongshizhi(packNumber(stat->totalValue / 10000.0, 2));
    auto* counts = s->mutable_zhangdieping();
    counts->set_shangzhangjiashu(packInteger(stat->rising));
    counts->set_xiadiejiashu(packInteger(stat->falling));
    counts->set_pingpanjiashu(packInteger(stat->unchanged));
    // Without a leading security the field stays unset, rather than being sent with an empty code.
    if (!stat->leader.code.empty()) SecurityFields::writeLeader(stat->leader, *s->mutable_lingzhanggu());
    s->set_zijinjinge(packNumber(stat->netInflow, 2));
    return msg;
}

dzhyun::MSG tradeCalendar(const qvmarket::Market& market, const std::string& marketCode, int endDate,
                          int count) {
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDMarketTradeDate);
    auto* element = msg.add_repdatamarkettradedate();
    // Only echoed back: tradeDates is not given the market code, so the dates do not depend on it.
    element->set_market(marketCode);
    for (int date : market.tradeDates(endDate, count)) element->add_tradedate(std::to_string(date));
    return msg;
}

// The caller chooses the message id, so different news replies can share this one row form.
dzhyun::MSG newsItems(const std::vector<qvmarket::NewsItem>& items, dzhyun::MSG::EnumID id) {
    dzhyun::MSG msg;
    msg.set_id(id);
    for (const auto& item : items) {
        auto* n = msg.add_repdatamobilenews();
        n->set_id(std::to_string(item.id));
        n->set_stockcode(item.stockCode);
        n->set_title(item.title);
        n->set_otime(item.time);
        n->set_source(item.source);
        n->set_url(item.url);
    }
    return msg;
}

}  // namespace qvgateway
