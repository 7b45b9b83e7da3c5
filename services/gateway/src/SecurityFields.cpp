/*
 * Maps field names to readers that fetch one number from a security's row, and writes the
 * requested fields into a StkData message. A single catalogue, built on first use and only read
 * afterwards, serves value(), isNumeric() and write(), so the fields accepted for ordering are
 * those that value() can read. write() takes each number from value(), packs it and sets it
 * through protobuf reflection under the same name. Two texts and the nested leader are not in the
 * catalogue and are handled by name in write(). Data a row does not have leaves its field unset.
 */
#include "SecurityFields.h"

#include <functional>
#include <unordered_map>

#include "PackedNumber.h"

namespace qvgateway {
namespace {

using qvmarket::Financials;
using qvmarket::OrderBook;
using qvmarket::Quote;
using qvmarket::SecurityInfo;

// Decides how many decimals a number is packed with. TenThousand also changes the unit: 123456789
// becomes 12345.6789 and is packed with two decimals as 12345.68.
enum class Precision { Price, Percent, Whole, Money, PerShare, TenThousand };

// One catalogue entry. The reader gives nothing when the row lacks the part it reads from, which
// keeps missing data apart from a real 0.
struct FieldReader {
    std::function<std::optional<double>(SecurityRow&)> read;
    Precision precision;
};

// The member pointer is captured by value, so one template covers the quote's members whatever
// their number type. The cast to double is exact for whole numbers up to 2^53.
template <class T>
FieldReader fromQuote(T Quote::*member, Precision precision) {
    return {[member](SecurityRow& r) -> std::optional<double> {
                const Quote* q = r.quote();
                if (!q) return std::nullopt;
                return static_cast<double>(q->*member);
            },
            precision};
}

// Takes no precision because the members read this way are whole codes and units.
template <class T>
FieldReader fromInfo(T SecurityInfo::*member) {
    return {[member](SecurityRow& r) -> std::optional<double> {
                const SecurityInfo* i = r.info();
                if (!i) return std::nullopt;
                return static_cast<double>(i->*member);
            },
            Precision::Whole};
}

FieldReader fromFinancials(double Financials::*member, Precision precision) {
    return {[member](SecurityRow& r) -> std::optional<double> {
                const Financials* f = r.financials();
                if (!f) return std::nullopt;
                return f->*member;
            },
            precision};
}

// Minutes count from 1 while the array counts from 0, so riseSpeed(1) reads element 0. The
// argument is not checked; the catalogue passes 1 to 5.
FieldReader riseSpeed(int minutes) {
    return {[minutes](SecurityRow& r) -> std::optional<double> {
                const Quote* q = r.quote();
                if (!q) return std::nullopt;
                return q->riseSpeed[minutes - 1];
            },
            Precision::Percent};
}

// The level is zero-based and must be 0 to 4, as the member is an array of five; it is not checked
// here.
template <class T>
FieldReader bookLevel(T (OrderBook::*member)[5], int level, Precision precision) {
    return {[member, level](SecurityRow& r) -> std::optional<double> {
                const OrderBook* b = r.book();
                if (!b) return std::nullopt;
                return static_cast<double>((b->*member)[level]);
            },
            precision};
}

// For single values of the order book, as opposed to the five-level arrays that bookLevel reads.
FieldReader fromBook(double OrderBook::*member, Precision precision) {
    return {[member](SecurityRow& r) -> std::optional<double> {
                const OrderBook* b = r.book();
                if (!b) return std::nullopt;
                return b->*member;
            },
            precision};
}

// The keys double as protobuf field names: write() looks them up in the StkData descriptor. A key
// without a matching int64 field there can still be used for ordering but is not written.
std::unordered_map<std::string, FieldReader> buildCatalogue() {
    using P = Precision;
    std::unordered_map<std::string, FieldReader> c = {
        {"ShiJian", fromQuote(&Quote::time, P::Whole)},
        {"ZuiXinJia", fromQuote(&Quote::last, P::Price)},
        {"KaiPanJia", fromQuote(&Quote::open, P::Price)},
        {"ZuiGaoJia", fromQuote(&Quote::high, P::Price)},
        {"ZuiDiJia", fromQuote(&Quote::low, P::Price)},
        {"ZuoShou", fromQuote(&Quote::prevClose, P::Price)},
        {"JunJia", fromQuote(&Quote::average, P::PerShare)},
        {"ZhangDie", fromQuote(&Quote::change, P::Price)},
        {"ZhangFu", fromQuote(&Quote::changePct, P::Percent)},
        {"ZhenFu", fromQuote(&Quote::amplitude, P::Percent)},
        {"ChengJiaoLiang", fromQuote(&Quote::volume, P::Whole)},
        {"XianShou", fromQuote(&Quote::lastVolume, P::Whole)},
        {"ChengJiaoE", fromQuote(&Quote::amount, P::Money)},
        {"ZongChengJiaoBiShu", fromQuote(&Quote::tradeCount, P::Whole)},
        {"MeiBiChengJiaoGuShu", fromQuote(&Quote::sharesPerTrade, P::Whole)},
        {"HuanShou", fromQuote(&Quote::turnover, P::Percent)},
        {"LiangBi", fromQuote(&Quote::volumeRatio, P::Percent)},
        {"WeiBi", fromQuote(&Quote::orderRatio, P::Percent)},
        {"NeiPan", fromQuote(&Quote::insideVolume, P::Whole)},
        {"WaiPan", fromQuote(&Quote::outsideVolume, P::Whole)},
        {"ZhangTing", fromQuote(&Quote::limitUp, P::Price)},
        {"DieTing", fromQuote(&Quote::limitDown, P::Price)},
        {"ZongGuBen", fromQuote(&Quote::totalShares, P::TenThousand)},
        {"LiuTongAGu", fromQuote(&Quote::floatShares, P::TenThousand)},
        {"ZongShiZhi", fromQuote(&Quote::totalValue, P::TenThousand)},
        {"LiuTongShiZhi", fromQuote(&Quote::floatValue, P::TenThousand)},
        {"MeiGuShouYi", fromQuote(&Quote::eps, P::PerShare)},
        {"ShiYingLv", fromQuote(&Quote::pe, P::Percent)},
        {"ShiJingLv", fromQuote(&Quote::pb, P::Percent)},
        {"ZhuYingShouRu", fromQuote(&Quote::revenue, P::Money)},
        {"ZiJinJingE", fromQuote(&Quote::netInflow, P::Money)},
        {"RiZhangFu5", fromQuote(&Quote::change5Day, P::Percent)},
        {"RiPingJunZhangFu3", fromQuote(&Quote::avgChange3Day, P::Percent)},
        {"ShangZhangJiaShu", fromQuote(&Quote::rising, P::Whole)},
        {"XiaDieJiaShu", fromQuote(&Quote::falling, P::Whole)},
        {"PingPanJiaShu", fromQuote(&Quote::unchanged, P::Whole)},
        {"LeiXing", fromInfo(&SecurityInfo::type)},
        {"ZiLeiXing", fromInfo(&SecurityInfo::subType)},
        {"ChengJiaoLiangDanWei", fromInfo(&SecurityInfo::volumeUnit)},
        {"WeiCha", fromBook(&OrderBook::orderDiff, P::Whole)},
        {"MeiGuJingZiChan", fromFinancials(&Financials::bookPerShare, P::PerShare)},
        {"JingZiChanShouYiLv", fromFinancials(&Financials::roe, P::Percent)},
        {"MeiGuJingYingXianJin", fromFinancials(&Financials::cashFlowPerShare, P::PerShare)},
        {"MeiGuGongJiJin", fromFinancials(&Financials::reservePerShare, P::PerShare)},
        {"MeiGuWeiFenPei", fromFinancials(&Financials::undistributedPerShare, P::PerShare)},
        {"GuDongQuanYiBi", fromFinancials(&Financials::equityRatio, P::Percent)},
        {"JingLiRunTongBi", fromFinancials(&Financials::profitGrowth, P::Percent)},
        {"ZhuYingShouRuTongBi", fromFinancials(&Financials::revenueGrowth, P::Percent)},
        {"XiaoShouMaoLiLv", fromFinancials(&Financials::grossMargin, P::Percent)},
        {"TiaoZhengMeiGuJingZi", fromFinancials(&Financials::adjustedBookPerShare, P::PerShare)},
        {"ZongZiChan", fromFinancials(&Financials::totalAssets, P::Money)},
        {"LiuDongZiChan", fromFinancials(&Financials::currentAssets, P::Money)},
        {"GuDingZiChan", fromFinancials(&Financials::fixedAssets, P::Money)},
        {"LiuDongFuZhai", fromFinancials(&Financials::currentLiabilities, P::Money)},
        {"ChangQiFuZhai", fromFinancials(&Financials::longTermLiabilities, P::Money)},
        {"ZongFuZhai", fromFinancials(&Financials::totalLiabilities, P::Money)},
        {"ZiChanFuZhaiLv", fromFinancials(&Financials::debtRatio, P::Percent)},
        {"GuDongQuanYi", fromFinancials(&Financials::equity, P::Money)},
        {"ZiBenGongJiJin", fromFinancials(&Financials::capitalReserve, P::Money)},
        {"ZhuYingLiRun", fromFinancials(&Financials::operatingProfit, P::Money)},
        {"LiuTongBGu", fromFinancials(&Financials::floatBShares, P::TenThousand)},
    };
    // Adds FenZhongZhangFu1 to FenZhongZhangFu5, whose digit is the number of minutes.
    for (int m = 1; m <= 5; ++m) c.emplace("FenZhongZhangFu" + std::to_string(m), riseSpeed(m));
    for (int level = 0; level < 5; ++level) {
        // Names count levels from 1 and the arrays from 0: WeiTuoMaiRuJia1 reads bidPrice[0].
        const std::string n = std::to_string(level + 1);
        c.emplace("WeiTuoMaiRuJia" + n, bookLevel(&OrderBook::bidPrice, level, P::Price));
        c.emplace("WeiTuoMaiRuLiang" + n, bookLevel(&OrderBook::bidVolume, level, P::Whole));
        c.emplace("WeiTuoMaiChuJia" + n, bookLevel(&OrderBook::askPrice, level, P::Price));
        c.emplace("WeiTuoMaiChuLiang" + n, bookLevel(&OrderBook::askVolume, level, P::Whole));
    }
    return c;
}

// A static local is initialised once even when several threads arrive together, and the const
// reference keeps callers from changing the shared map.
const std::unordered_map<std::string, FieldReader>& catalogue() {
    static const std::unordered_map<std::string, FieldReader> c = buildCatalogue();
    return c;
}

// Only prices depend on the security, through row.decimals(); the other precisions are fixed.
int decimalsFor(Precision p, SecurityRow& row) {
    switch (p) {
    case Precision::Price: return row.decimals();
    case Precision::Whole: return 0;
    case Precision::PerShare: return 3;
    case Precision::Percent:
    case Precision::Money:
    case Precision::TenThousand: return 2;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new precision is not handled.
    return 2;
}

}  // namespace

// An unknown name and a known field without data both give nothing; isNumeric() tells them apart.
std::optional<SecurityFields::Value> SecurityFields::value(SecurityRow& row, const std::string& field) {
    const auto it = catalogue().find(field);
    if (it == catalogue().end()) return std::nullopt;
    const std::optional<double> v = it->second.read(row);
    if (!v) return std::nullopt;
    // The division happens here and not in write(), so everyone who calls value() gets the number
    // in the same unit. It is not rounded yet; packNumber does that.
    const double number = it->second.precision == Precision::TenThousand ? *v / 10000.0 : *v;
    return Value{number, decimalsFor(it->second.precision, row)};
}

// False for ZhongWenJianCheng, LeiXingMingCheng and LingZhangGu, which write() can output; a
// request to order by one of them is therefore refused in the router.
bool SecurityFields::isNumeric(const std::string& field) { return catalogue().count(field) != 0; }

void SecurityFields::writeLeader(const qvmarket::Leader& leader, dzhyun::LingZhangGuShuJu& out) {
    out.set_obj(leader.code);
    out.set_zhongwenjiancheng(leader.name);
    out.set_zuixinjia(packNumber(leader.last, 2));
    out.set_zhangfu(packNumber(leader.changePct, 2));
}

// The code is set whatever fields are asked for, so a row without any other data can still be
// identified.
void SecurityFields::write(SecurityRow& row, const std::vector<std::string>& fields, dzhyun::StkData& out) {
    out.set_obj(row.code());
    const auto* descriptor = out.GetDescriptor();
    const auto* reflection = out.GetReflection();
    for (const std::string& name : fields) {
        if (name == "ZhongWenJianCheng") {
            if (const SecurityInfo* i = row.info()) out.set_zhongwenjiancheng(i->name);
        } else if (name == "LeiXingMingCheng") {
            if (const SecurityInfo* i = row.info()) out.set_leixingmingcheng(i->typeName);
        } else if (name == "LingZhangGu") {
            const Quote* q = row.quote();
            // mutable_lingzhanggu() creates the nested message as soon as it is called, so the
            // leader is checked first to avoid sending an empty one.
            if (q && !q->leader.code.empty()) writeLeader(q->leader, *out.mutable_lingzhanggu());
        } else {
            const auto* field = descriptor->FindFieldByName(name);
            // Names come from the request, and SetInt64 treats a field of another type as a fatal
            // error. Unknown names and fields of other types are therefore skipped before it is
            // reached.
            if (field == nullptr || field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT64)
                continue;
            // Without a value nothing is set, instead of packing a 0. A PerShare value of 3.456
            // has mantissa 3456 and scale index 3, so it is stored as 3 * 65536 + 3456 = 200064.
            if (const auto v = value(row, name)) reflection->SetInt64(&out, field, packNumber(v->number, v->decimals));
        }
    }
}

}  // namespace qvgateway
