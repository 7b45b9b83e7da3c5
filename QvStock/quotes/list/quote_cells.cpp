/*
 * Turns one field of a quote record into the text and colour of a table cell, chosen by the
 * column's title. makeRules fills a map from title to closure, with small helper lambdas for
 * columns that differ only in the record field, scale or colour, and makeCell finds the closure
 * and runs it. A rule writes through the caller's text and colour references, and one that sets no
 * colour leaves the caller's colour standing. The rules keep no state between calls: what they
 * need comes from the record and the context.
 */
#include "quotes/list/quote_cells.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "look/text/shown_numbers.h"
#include "look/text/utf8.h"
#include "quotes/model/quote_data.h"

namespace quote_cells {
namespace {

using Rule = std::function<void(const Dyna&, const CellContext&, juce::String&, CellColour&)>;

juce::String twoDecimals(double value) { return shown::fixedText(value, 2); }

// The fixed colour stays at its default, since it counts only when the id is 0.
CellColour id(int colourId) { return {colourId, {}}; }

// Compares the latest price with the previous close. Columns that show other fields use it too, so
// their colour follows today's price and not the sign of the number in the cell.
int priceColour(const Dyna& q) { return priceColourId(q.ZuiXinJia, q.ZuoShou); }

// Picks the record's speed by ranking kind: -1 takes the general one, 2 and 4 IncreaseSpeed1, 3
// and 5 IncreaseSpeed5. For another kind, such as 0 or 1, known turns false and the returned 0 is
// a filler that must not be shown.
double speedOf(const Dyna& q, int kind, bool& known) {
    known = true;
    if (kind == -1)
        return q.IncreaseSpeed();
    if (kind == 2 || kind == 4)
        return q.IncreaseSpeed1();
    if (kind == 3 || kind == 5)
        return q.IncreaseSpeed5();
    known = false;
    return 0;
}

std::map<juce::String, Rule> makeRules() {
    std::map<juce::String, Rule> rules;
    // Stores a copy of the rule under each title. A title added a second time would silently
    // replace its earlier rule. The helpers below hold this lambda by reference, which works
    // because they are used only while makeRules runs.
    auto add = [&rules](std::initializer_list<const char*> titles, Rule rule) {
        for (const char* title : titles)
            rules[utf8(title)] = rule;
    };
    // A price in the security's decimals, in a colour of its own.
    auto price = [&add](std::initializer_list<const char*> titles, double Dyna::*field,
                        std::function<int(const Dyna&)> colour) {
        // The field pointer and the colour function are captured by value because the rule stays
        // in the map long after this helper has returned.
        add(titles, [field, colour](const Dyna& q, const CellContext& x, juce::String& t, CellColour& c) {
            t = shown::priceText(q.*field, x.priceDecimals);
            c = id(colour(q));
        });
    };
    // A number that is no price (a ratio, a rate) in two decimals, in a colour of its own.
    auto number = [&add](std::initializer_list<const char*> titles, double Dyna::*field,
                         std::function<int(const Dyna&)> colour) {
        add(titles, [field, colour](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
            t = twoDecimals(q.*field);
            c = id(colour(q));
        });
    };
    auto plain = [](const Dyna&) { return colour_ids::tableHeaderTitle; };
    // Builds a colour function for a price other than the latest: an opening price of 10.50
    // against a close of 10.20 is drawn as rising, whatever the latest price is.
    auto againstClose = [](double Dyna::*field) {
        return [field](const Dyna& q) { return priceColourId(q.*field, q.ZuoShou); };
    };
    // The scale is applied before formatting: with 10000 a field of 250 reaches amountText as
    // 2500000, with 1 the field goes in as it is.
    auto amount = [&add](std::initializer_list<const char*> titles, double Dyna::*field, double scale, int colourId) {
        add(titles, [field, scale, colourId](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
            t = shown::amountText(q.*field * scale, 2, false);
            c = id(colourId);
        });
    };
    auto volume = [&add](std::initializer_list<const char*> titles, double Dyna::*field) {
        add(titles, [field](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
            t = shown::volumeText(q.*field);
            c = id(colour_ids::tableHeaderTitle);
        });
    };

    add({"序号"}, [](const Dyna&, const CellContext& x, juce::String& t, CellColour&) { t = juce::String(x.serialNumber); });
    add({"代码"}, [](const Dyna& q, const CellContext& x, juce::String& t, CellColour& c) {
        // The first two characters are cut off, so a field holding SH600000 shows as 600000. The
        // column "股票代码" shows the same field whole.
        t = utf8Field(q.Obj, sizeof q.Obj).substring(2);
        c = id(x.watchListColour ? colour_ids::quoteCellAccent : colour_ids::quoteCellText);
    });
    add({"名称"}, [](const Dyna& q, const CellContext& x, juce::String& t, CellColour& c) {
        t = utf8Field(q.ZhongWenJianCheng, sizeof q.ZhongWenJianCheng);
        c = id(x.watchListColour ? colour_ids::quoteCellAccent : colour_ids::quoteCellText);
    });
    price({"最新", "现价"}, &Dyna::ZuiXinJia, priceColour);
    add({"涨跌"}, [](const Dyna& q, const CellContext& x, juce::String& t, CellColour& c) {
        t = shown::changeText(q.ZhangDie, x.priceDecimals);
        c = id(priceColour(q));
    });
    add({"涨幅%", "跌幅%"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
        t = shown::percentNumber(q.ZhangFu);
        c = id(priceColour(q));
    });
    // When the kind has no speed the rule returns before touching text or colour, yet makeCell
    // still reports true because the title has a rule. The caller must therefore pass in a text it
    // is content to show.
    add({"涨速", "涨速%", "跌速", "跌速%"}, [](const Dyna& q, const CellContext& x, juce::String& t, CellColour& c) {
        bool known = false;
        const double speed = speedOf(q, x.speedKind, known);
        if (!known)
            return;
        t = twoDecimals(speed);
        c = id(speed > 0 ? colour_ids::rise : colour_ids::fall);
    });
    add({"领涨股"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour&) {
        // The record holds only the leader's code, so the name is looked up here. A code that is
        // not found gives an empty cell.
        const auto leader = security_lookup::findExact(utf8Field(q.LingZhangGu_Obj, sizeof q.LingZhangGu_Obj));
        t = leader.has_value() ? nameOf(*leader) : juce::String();
    });
    add({"成交量", "总手"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour&) {
        t = shown::volumeText(static_cast<double>(q.ChengJiaoLiang));
    });
    add({"现手"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour&) {
        t = shown::volumeText(static_cast<double>(q.XianShou));
    });
    // The same field is shown again under "成交额" below, there in the ordinary colour, so the two
    // entries can't be merged.
    amount({"总额", "金额", "总金额"}, &Dyna::ChengJiaoE, 1.0, colour_ids::quoteCellEmphasis);
    price({"昨收"}, &Dyna::ZuoShou, plain);
    price({"开盘价", "今开"}, &Dyna::KaiPanJia, againstClose(&Dyna::KaiPanJia));
    price({"最高价", "最高"}, &Dyna::ZuiGaoJia, againstClose(&Dyna::ZuiGaoJia));
    price({"最低价", "最低"}, &Dyna::ZuiDiJia, againstClose(&Dyna::ZuiDiJia));
    price({"均价"}, &Dyna::JunJia, plain);
    number({"量比%", "量比"}, &Dyna::LiangBi, plain);
    number({"振幅", "振幅%"}, &Dyna::ZhenFu, plain);
    // The two price limits have fixed colours, independent of where the price stands.
    price({"涨停"}, &Dyna::ZhangTing, [](const Dyna&) { return colour_ids::rise; });
    price({"跌停"}, &Dyna::DieTing, [](const Dyna&) { return colour_ids::fall; });
    // The book's sides in lots, as 总手: 外盘 + 内盘 = 总手.
    volume({"外盘"}, &Dyna::WaiPan);
    volume({"内盘"}, &Dyna::NeiPan);
    number({"每股收益"}, &Dyna::MeiGuShouYi, plain);
    add({"市盈率"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
        t = shown::ratioText(q.ShiYingLv, 2);
        c = id(colour_ids::tableHeaderTitle);
    });
    number({"市净率"}, &Dyna::ShiJingLv, plain);
    amount({"总市值"}, &Dyna::ZongShiZhi, 10000.0, colour_ids::tableHeaderTitle);
    amount({"流通市值"}, &Dyna::LiuTongShiZhi, 10000.0, colour_ids::tableHeaderTitle);
    amount({"主营收入"}, &Dyna::ZhuYingShouRu, 1.0, colour_ids::tableHeaderTitle);
    add({"涨家数"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour&) { t = juce::String(q.ShangZhangJiaShu); });
    add({"跌家数"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour&) { t = juce::String(q.XiaDieJiaShu); });
    amount({"成交额"}, &Dyna::ChengJiaoE, 1.0, colour_ids::tableHeaderTitle);
    number({"3日涨幅%"}, &Dyna::RiPingJunZhangFu3, priceColour);
    number({"5日涨幅%"}, &Dyna::RiZhangFu5, priceColour);
    add({"资金净额"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
        // Truncation drops the fraction towards zero before formatting with no decimals: 1234.9
        // goes in as 1234 and -1234.9 as -1234, where rounding would give 1235 and -1235.
        t = shown::amountText(std::trunc(q.ZiJinJingE), 0, false);
        c = id(priceColour(q));
    });
    add({"委比"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
        t = twoDecimals(q.WeiBi) + "%";
        c = id(priceColour(q));
    });
    add({"股票代码"}, [](const Dyna& q, const CellContext&, juce::String& t, CellColour& c) {
        t = utf8Field(q.Obj, sizeof q.Obj);
        c = id(priceColour(q));
    });
    return rules;
}

}  // namespace

// The comparison is exact, without a tolerance: 10.01 against 10.00 rises, and only equal values,
// or a NaN on either side, give the unchanged colour.
int priceColourId(double price, double previousClose) {
    if (price > previousClose)
        return colour_ids::rise;
    if (price < previousClose)
        return colour_ids::fall;
    return colour_ids::unchanged;
}

bool makeCell(const juce::String& title, const Dyna& quote, const CellContext& context, juce::String& text,
              CellColour& colour) {
    // Built on the first call and kept for the life of the program, so later cells cost one map
    // lookup. A rule must not capture anything that lives shorter than that.
    static const std::map<juce::String, Rule> rules = makeRules();
    const auto rule = rules.find(title);
    // Text and colour are left untouched here, so the caller must check the result before using
    // them.
    if (rule == rules.end())
        return false;
    rule->second(quote, context, text, colour);
    return true;
}

}  // namespace quote_cells
