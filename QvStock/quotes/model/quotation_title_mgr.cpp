/*
 * Builds the column catalogue once from a static table and answers lookups by title, key or set
 * number. The constructor copies each table row into an ordered list, which title searches scan,
 * and into a map, which key searches use. A key set holds only keys, so its titles and columns are
 * resolved through the map when asked for. The lookups change nothing after construction.
 */
#include "quotes/model/quotation_title_mgr.h"

#include "look/skin/look_and_feel_base.h"
#include "look/text/utf8.h"

namespace {

// These are JUCE justification flags: 32 centres vertically, to which 1 adds left, 2 right and 4
// horizontal centring.
constexpr int left = 33;
constexpr int right = 34;
constexpr int centre = 36;
// The column flags are sums of visible 1, resizable 2 and sortable 16, hence 19, 3 and 17. None
// includes the draggable flag.
constexpr int sortable = 19;  // visible, resizable, sortable
constexpr int fixedOrder = 3;  // visible, resizable
constexpr int fixedWidth = 17;  // visible, sortable

// The members are filled by position in the table below, so their order here must match it. Plain
// pointers keep the table constant; the constructor makes the strings.
struct Row {
    const char* key;
    const char* title;
    int width, minimum, maximum, justification, flags;
    bool flash;
};

// Keys must be unique, because the map keeps only the first definition of a key. Row order also
// counts: title searches stop at the first match. GuPiao is 1 wide, so it hardly shows, and XuHao
// has the same width, minimum and maximum, so it stays at 50.
const Row catalogue[] = {
    {"BanKuaiMing", "板块名称", 90, 30, -1, left, sortable, false},
    {"ChengJiaoE", "成交额", 80, 30, -1, right, sortable, false},
    {"ChengJiaoLiang", "成交量", 80, 30, -1, right, fixedOrder, false},
    {"DieFu", "跌幅%", 80, 30, -1, right, sortable, false},
    {"DieJiaShu", "跌家数", 100, 30, -1, right, fixedOrder, false},
    {"DieSu", "跌速", 80, 30, -1, right, sortable, false},
    {"DieSu%", "跌速%", 80, 30, -1, right, sortable, false},
    {"DaiMa", "代码", 70, 30, -1, left, sortable, false},
    {"DieTing", "跌停", 80, 30, -1, right, sortable, false},
    {"GuPiao", "股票代码", 1, 1, -1, right, sortable, false},
    {"JinE", "金额", 80, 30, -1, right, sortable, false},
    {"JinKai", "今开", 80, 30, -1, right, sortable, false},
    {"JunJia", "均价", 80, 30, -1, right, sortable, false},
    {"KaiPanJai", "开盘价", 80, 30, -1, right, sortable, false},
    {"LiangBi%", "量比%", 80, 30, -1, right, sortable, false},
    {"LiangBi", "量比", 80, 30, -1, right, sortable, false},
    {"LingZhangGu", "领涨股", 100, 30, -1, right, fixedOrder, false},
    {"LiuTongShiZhi", "流通市值", 90, 30, -1, right, fixedOrder, false},
    {"MeiGuShouYi", "每股收益", 80, 30, -1, right, fixedOrder, false},
    {"MingCheng", "名称", 90, 30, -1, left, sortable, false},
    {"NeiPan", "内盘", 90, 30, -1, right, fixedOrder, false},
    {"ShiYingLv", "市盈率", 80, 30, -1, right, fixedOrder, false},
    {"ShiJingLv", "市净率", 80, 30, -1, right, fixedOrder, false},
    {"WaiPan", "外盘", 90, 30, -1, right, fixedOrder, false},
    {"WeiBi", "委比", 80, 30, -1, right, sortable, false},
    {"XianShou", "现手", 80, 30, -1, right, fixedOrder, false},
    {"XuHao", "序号", 50, 50, 50, centre, fixedWidth, false},
    {"XianJia", "现价", 80, 50, -1, right, fixedOrder, false},
    {"ZuiXin", "最新", 80, 30, -1, right, sortable, true},
    {"ZhangDie", "涨跌", 80, 30, -1, right, sortable, false},
    {"ZhangFu", "涨幅", 80, 30, -1, right, sortable, false},
    {"ZhangFu%", "涨幅%", 80, 30, -1, right, sortable, false},
    {"ZhangFu_3", "3日涨幅%", 90, 30, -1, right, fixedOrder, false},
    {"ZhangFu_5", "5日涨幅%", 90, 30, -1, right, fixedOrder, false},
    {"ZhangTing", "涨停", 80, 30, -1, right, sortable, false},
    {"ZhangJiaShu", "涨家数", 100, 30, -1, right, fixedOrder, false},
    {"ZhangSu", "涨速", 80, 30, -1, right, fixedOrder, false},
    {"ZhangSu%", "涨速%", 80, 30, -1, right, fixedOrder, false},
    {"ZhenFu", "振幅", 80, 30, -1, right, sortable, false},
    {"ZhenFu%", "振幅%", 80, 30, -1, right, sortable, false},
    {"ZhuYingShouRu", "主营收入", 80, 30, -1, right, fixedOrder, false},
    {"ZiJinJingE", "资金净额", 90, 30, -1, right, fixedOrder, false},
    {"ZongShou", "总手", 80, 30, -1, right, sortable, false},
    {"ZongE", "总额", 80, 30, -1, right, sortable, false},
    {"ZongJinE", "总金额", 90, 30, -1, right, sortable, false},
    {"ZongShiZhi", "总市值", 90, 30, -1, right, fixedOrder, false},
    {"ZuoShou", "昨收", 80, 30, -1, right, sortable, false},
    {"ZuiGaoJia", "最高价", 80, 30, -1, right, sortable, false},
    {"ZuiGao", "最高", 80, 30, -1, right, sortable, false},
    {"ZuiDiJia", "最低价", 80, 30, -1, right, sortable, false},
    {"ZuiDi", "最低", 80, 30, -1, right, sortable, false},
};

// A set's number is its position in this list, so inserting or reordering entries changes what
// callers get for a number. A key missing from the catalogue is silently skipped in later lookups,
// and its column would just not appear.
std::vector<std::vector<juce::String>> makeKeySets() {
    const std::vector<std::vector<const char*>> sets = {
        {"XuHao", "DaiMa", "MingCheng", "ZuiXin", "ZhangFu%", "ZhangDie", "ZongShou", "XianShou", "ZongE",
         "ZuoShou", "KaiPanJai", "ZuiGaoJia", "ZuiDiJia", "JunJia", "LiangBi", "ZhenFu", "ZhangTing", "DieTing",
         "WaiPan", "NeiPan", "MeiGuShouYi", "ShiYingLv", "ShiJingLv", "ZongShiZhi", "LiuTongShiZhi",
         "ZhuYingShouRu", "GuPiao"},
        {"XuHao", "MingCheng", "ZuiXin", "ZhangFu%", "LiangBi", "ZhangSu%", "LingZhangGu", "ZhangJiaShu",
         "DieJiaShu", "XianShou", "ZhangFu_3", "ZhangFu_5", "ZiJinJingE", "ZongShou", "ZongJinE"},
        {"XuHao", "DaiMa", "MingCheng", "ZuiXin", "ZhangFu%", "ZhangDie", "JinE", "XianShou", "ZongShou", "ZuiGao",
         "ZuiDi", "JinKai", "ZuoShou", "ZhenFu", "GuPiao"},
        {"XuHao", "DaiMa", "MingCheng", "ZuiXin", "ZhangFu%", "ZhangDie", "ZongShou", "XianShou", "ZongE",
         "ZuoShou", "KaiPanJai", "ZuiGaoJia", "ZuiDiJia", "JunJia", "LiangBi", "WaiPan", "NeiPan", "MeiGuShouYi",
         "ShiYingLv", "ShiJingLv", "ZongShiZhi", "LiuTongShiZhi", "ZhuYingShouRu"},
        {"MingCheng", "ZuiXin", "ZhangFu%", "ZiJinJingE", "LingZhangGu", "ZhenFu%"},
        {},
        {"XuHao", "MingCheng", "ZhangFu%", "ZhangSu%", "ZiJinJingE"},
        {"XuHao", "DaiMa", "MingCheng", "XianJia", "ZhangFu%", "ZhangDie", "ZhangSu%", "ZongShou"},
    };
    std::vector<std::vector<juce::String>> out;
    for (const auto& set : sets) {
        std::vector<juce::String> keys;
        for (const char* key : set)
            keys.emplace_back(key);
        out.push_back(std::move(keys));
    }
    // The ranking board: one group of four per ranking table.
    for (const char* last : {"ZhangFu%", "DieFu", "ZhenFu", "ZhangSu%", "DieSu%", "LiangBi", "WeiBi", "WeiBi",
                             "ChengJiaoE"})
        for (const char* key : {"DaiMa", "MingCheng", "XianJia", last})
            out[5].emplace_back(key);
    return out;
}

}  // namespace

JUCE_IMPLEMENT_SINGLETON(CQuotationTitleMgr)

CQuotationTitleMgr::CQuotationTitleMgr() : keySets(makeKeySets()) {
    // Only the titles go through utf8, since the keys are plain ASCII. The map receives its own
    // copy of each definition, so a later change to one container would not reach the other.
    for (const auto& row : catalogue) {
        QuoteColumnDef def;
        def.key = row.key;
        def.title = utf8(row.title);
        def.width = row.width;
        def.minimumWidth = row.minimum;
        def.maximumWidth = row.maximum;
        def.justification = row.justification;
        def.propertyFlags = row.flags;
        def.flashOnChange = row.flash;
        definitions.push_back(def);
        byKey.emplace(def.key, def);
    }
}

// Clears the singleton pointer so that it does not dangle after deletion. The declaration allows
// re-creation, so a later getInstance would build a new catalogue.
CQuotationTitleMgr::~CQuotationTitleMgr() { clearSingletonInstance(); }

// Case is ignored here, whereas getKeysOfTitles needs an exact match.
int CQuotationTitleMgr::getTitleJustification(const juce::String& title) const {
    if (title.isEmpty())
        return centre;
    for (const auto& def : definitions)
        if (def.title.equalsIgnoreCase(title))
            return def.justification;
    return centre;
}

// Each title gives at most one key, in the order of the titles. Unknown titles leave no gap, so
// the keys may be fewer than the titles and must not be paired with them by index.
void CQuotationTitleMgr::getKeysOfTitles(const std::vector<juce::String>& titles, std::vector<juce::String>& keys) const {
    for (const auto& title : titles)
        for (const auto& def : definitions)
            if (def.title == title) {
                keys.push_back(def.key);
                break;
            }
}

void CQuotationTitleMgr::getTitlesOfSet(int set, std::vector<juce::String>& titles) const {
    if (set < 0 || set >= static_cast<int>(keySets.size()))
        return;
    for (const auto& key : keySets[static_cast<size_t>(set)]) {
        const auto found = byKey.find(key);
        if (found != byKey.end())
            titles.push_back(found->second.title);
    }
}

// Columns come out in the order of the keys, as copies the caller may alter without touching the
// catalogue. A key given twice yields two columns.
void CQuotationTitleMgr::getColumnsOfKeys(const std::vector<juce::String>& keys,
                                          std::vector<QuoteColumnDef>& columns) const {
    for (const auto& key : keys) {
        const auto found = byKey.find(key);
        if (found != byKey.end())
            columns.push_back(found->second);
    }
}

// The range check must come before the index, as a vector does not check it.
void CQuotationTitleMgr::getColumnsOfSet(int set, std::vector<QuoteColumnDef>& columns) const {
    if (set < 0 || set >= static_cast<int>(keySets.size()))
        return;
    getColumnsOfKeys(keySets[static_cast<size_t>(set)], columns);
}

void CQuotationTitleMgr::installTitleJustification() {
    // The lookup captures no pointer and asks for the instance on every call. It can therefore be
    // installed before the catalogue exists, and it never holds on to a deleted one.
    LookAndFeelBase::setTitleJustificationLookup([](const juce::String& title) {
        return juce::Justification(getInstance()->getTitleJustification(title));
    });
}
