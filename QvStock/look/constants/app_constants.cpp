/*
 * Supplies the program's shared names, lookup tables and addresses. The tables are function-local
 * statics built on first call, so they do not depend on the initialisation order of other source
 * files, and the references returned stay valid until the program shuts down. Addresses and hosts
 * work differently: they ask the settings at every call and return a new string. Display texts
 * pass through utf8 into juce::String, while file names and indicator keys stay std::string, so
 * lookups have to use the matching type.
 */
#include "look/constants/app_constants.h"

#include "look/text/utf8.h"
#include "platform/settings.h"

namespace AppConstants {

namespace {

// Converts each literal explicitly, because juce::String's plain char constructor is meant for
// ASCII. The order written is kept, so a position in the list can serve as an index.
std::vector<juce::String> texts(std::initializer_list<const char*> written) {
    std::vector<juce::String> out;
    for (const char* t : written) out.push_back(utf8(t));
    return out;
}

std::string hostSetting(const char* key) {
    // Passes "localhost" as the fallback, so addresses built from the result still have a host
    // part when the key has no setting.
    return platform::Settings::current().getString(key, "localhost");
}

}  // namespace

const juce::String& productDisplayName() {
    static const juce::String name = "Quillfen";
    return name;
}

const juce::String& productVersion() {
    // The build's macro has to expand to something a juce::String can be made from, such as a
    // plain ASCII literal.
    static const juce::String version = QV_PRODUCT_VERSION;
    return version;
}

const juce::String& productReleaseDate() {
    static const juce::String date = QV_RELEASE_DATE;
    return date;
}

const juce::String& productTitle() {
    // Calls the two functions above rather than sharing variables with them, so their statics are
    // complete before this one is joined. A version of 1.2 puts （v1.2） after the name.
    static const juce::String title = productDisplayName() + utf8("（v") + productVersion() + utf8("）");
    return title;
}

const std::vector<juce::String>& shortWeekdayNames() {
    // Sunday is index 0, the numbering used by juce::Time::getDayOfWeek and tm_wday. The long
    // names below keep the same order.
    static const auto names = texts({"日", "一", "二", "三", "四", "五", "六"});
    return names;
}

const std::vector<juce::String>& longWeekdayNames() {
    static const auto names = texts({"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"});
    return names;
}

const std::vector<juce::String>& klinePeriodNames() {
    // Ordered from the shortest period to the longest, with the hourly line at index 4. Inserting
    // a period shifts the index of those after it.
    static const auto names =
        texts({"1分钟", "5分钟", "15分钟", "30分钟", "小时线", "2小时线", "日线", "周线", "月线"});
    return names;
}

const std::map<int, juce::String>& searchCategoryNames() {
    // A map rather than a list because the ids have gaps, jumping from 1 to 9001. Being const it
    // has no operator[]; find copes with an unknown id, while at would throw.
    static const std::map<int, juce::String> names = {
        {0, utf8("指数")}, {1, utf8("股票")}, {9001, utf8("功能")}, {9002, utf8("指标")}, {9900, utf8("板块")},
    };
    return names;
}

std::string webPageAddress(WebPage page) {
    switch (page) {
        case WebPage::mainSite: return "https://" + hostSetting("web.siteHost") + "/";
        // What follows the # is not sent to the server, so this page and the message centre
        // request the same root and differ in the route the page itself reads.
        case WebPage::onlineHelp: return "http://" + hostSetting("web.appHost") + "/#/onlineHelp/";
        case WebPage::messageCentre: return "http://" + hostSetting("web.appHost") + "/#/messageCenter/";
    }
    // Reached when the value matches no enumerator, for example after a cast from an integer; the
    // result is then an empty address.
    return {};
}

const std::vector<PageTitle>& pageTitles() {
    // The lambda lets the whole table be filled inside the static's initialiser, once, even if
    // several threads make the first call together. Titles repeat (操盘晨记 belongs to three files),
    // so a title cannot identify its file.
    static const std::vector<PageTitle> titles = [] {
        const std::pair<const char*, const char*> table[] = {
            {"home.json", "首页"},
            {"web_blank.json", "内容详情"},
            {"min.json", "分时走势图"},
            {"kline.json", "K线图"},
            {"timedetail.json", "成交明細"},
            {"pricedetail.json", "分价表"},
            {"f10.json", "个股资料"},
            {"mystock.json", "自选股"},
            {"ranklist.json", "沪深排名"},
            {"increase_ranks.json", "涨幅排名"},
            {"rank_9.json", "综合排名"},
            {"news.json", "最新资讯"},
            {"announcemt.json", "公告"},
            {"mystock_news.json", "自选股新闻"},
            {"report_news.json", "研究报告"},
            {"min4.json", "四股同列"},
            {"min9.json", "九股同列"},
            {"min16.json", "十六股同列"},
            {"mult_period.json", "多周期同列"},
            {"blocklist.json", "板块"},
            {"hushen_list.json", "沪深指数"},
            {"mine_setting.json", "个人中心"},
            {"mine_service.json", "个人中心"},
            {"my_account.json", "我的账户"},
            {"invest_home.json", "投顾介绍"},
            {"invest_rdjj.json", "热点狙击"},
            {"invest_tyjg.json", "投研金股"},
            {"invest_tzrl.json", "投资日历"},
            {"tobrin_zbj.json", "直播间"},
            {"tobrin_kt.json", "课堂"},
            {"tbzz_cpcj.json", "操盘晨记"},
            {"tbzz_szgd.json", "实战观点"},
            {"tbzz_jyly.json", "金玉良研"},
            {"tbzz_clwh.json", "藏龙卧虎"},
            {"tbzz_zxgpc.json", "尊享股票池"},
            {"tbzz_djt.json", "大讲堂"},
            {"tbjn_cpcj.json", "操盘晨记"},
            {"tbjn_rdjj.json", "热点狙击"},
            {"tbjn_tyjg.json", "投研金股"},
            {"tbjn_tzrl.json", "投资日历"},
            {"tbbd_cpcj.json", "操盘晨记"},
            {"tbbd_yzyl.json", "研之有理"},
            {"tbbd_clwh.json", "藏龙卧虎"},
            {"tbbd_tyjg.json", "投研金股"},
            {"tbbd_szkt.json", "VIP实战课堂"},
            {"qvstock_jp.json", "解盘"},
            {"qvstock_spcl.json", "收盘策略"},
            {"qvstock_xg.json", "选股"},
            {"qvstock_ybdj.json", "研报点金"},
            {"qvstock_gpc.json", "股票池"},
            {"qvstock_kt.json", "课堂"},
            {"qvstock_zbj.json", "直播间"},
        };
        std::vector<PageTitle> out;
        for (const auto& [file, title] : table) out.emplace_back(file, utf8(title));
        return out;
    }();
    return titles;
}

juce::String pageTitleFor(const std::string& layoutFile) {
    // Compares the whole name, case included: "kline.json" gives K线图, but the same name with a
    // folder in front gives an empty string. The scan is linear and the first match wins.
    for (const auto& [file, title] : pageTitles())
        if (file == layoutFile) return title;
    return {};
}

const std::vector<std::string>& securityPages() {
    // These six names also appear in pageTitles, so renaming a layout file means changing both
    // lists.
    static const std::vector<std::string> pages = {"min.json",        "kline.json",      "f10.json",
                                                   "timedetail.json", "pricedetail.json", "mult_period.json"};
    return pages;
}

const std::map<juce::String, juce::String>& quoteColumnKeys() {
    // Several titles lead to one key, as 今开 and 开盘价 both give KaiPanJia, so the map cannot be
    // turned round to find the title of a key.
    static const std::map<juce::String, juce::String> keys = [] {
        const std::pair<const char*, const char*> table[] = {
            {"序号", ""},           {"代码", ""},          {"名称", ""},           {"最新", "ZuiXinJia"},
            {"涨跌", "ZhangDie"},   {"涨幅%", "ZhangFu"},  {"总手", "ChengJiaoLiang"}, {"现手", "XianShou"},
            {"总额", "ChengJiaoE"}, {"金额", "ChengJiaoE"}, {"昨收", "ZuoShou"},     {"开盘价", "KaiPanJia"},
            {"今开", "KaiPanJia"},  {"最高价", "ZuiGaoJia"}, {"最高", "ZuiGaoJia"},  {"最低价", "ZuiDiJia"},
            {"最低", "ZuiDiJia"},   {"均价", "JunJia"},    {"量比", "LiangBi"},     {"振幅", "ZhenFu"},
            {"涨停", "ZhangTing"},  {"跌停", "DieTing"},   {"总金额", "ChengJiaoE"},
        };
        std::map<juce::String, juce::String> out;
        // emplace keeps the entry already present, so a second row with the same title would be
        // dropped without notice.
        for (const auto& [title, key] : table) out.emplace(utf8(title), utf8(key));
        return out;
    }();
    return keys;
}

const std::vector<juce::String>& lineWeightNames() {
    static const auto names = texts({"细", "中", "粗"});
    return names;
}

const std::vector<juce::String>& lineStyleNames() {
    static const auto names = texts({"实  线 ______", "点划线 ._._._", "虚  线 ......"});
    return names;
}

const std::vector<juce::String>& fontSizeNames() {
    // The position is not the size: index 2 reads 10号.
    static const auto names = texts({"1号", "5号", "10号", "15号", "20号"});
    return names;
}

const std::vector<juce::String>& fontNames() {
    static const auto names = texts({"宋体", "黑体", "楷体", "仿宋"});
    return names;
}

const std::vector<juce::String>& axisNumberFormats() {
    // From index 1 on, the index equals the number of decimals, so index 2 writes 3.14159 as 3.14.
    // Index 0 needs an int argument and the others a double; mixing them in a printf-style call is
    // undefined.
    static const auto formats = texts({"%d", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f"});
    return formats;
}

const std::vector<juce::String>& minuteIndicatorNames() {
    static const auto names = texts({"成交量", "成交额", "MACD"});
    return names;
}

const std::map<std::string, std::vector<int>>& minuteIndicatorDefaults() {
    // Values are told apart by position alone, and their number runs from none for DKX to six for
    // MA, so check the size before indexing.
    static const std::map<std::string, std::vector<int>> defaults = {
        {"AVERAGE", {}},          {"BIAS", {6, 12, 24}},
        {"BOLL", {20, 2}},        {"CJE", {5, 10, 20}},
        {"DKX", {}},              {"DMA", {10, 50, 10}},
        {"LINGXIAN", {}},         {"MA", {5, 10, 20, 60, 120, 250}},
        {"MACD", {12, 26, 9}},    {"RSI", {6, 12, 24}},
        {"VOL", {5, 10, 20}},
    };
    return defaults;
}

const std::vector<std::string>& formulaCategoryNames() {
    // Raw bytes that are not UTF-8, unlike the texts elsewhere here, so they must not be passed to
    // utf8. Comparisons have to use the same bytes.
    static const std::vector<std::string> names = {
        "\xBC\xBC\xCA\xF5\xD6\xB8\xB1\xEA",  // 技术指标
        "\xCC\xF5\xBC\xFE\xD1\xA1\xB9\xC9",  // 条件选股
        "\xBD\xBB\xD2\xD7\xCF\xB5\xCD\xB3",  // 交易系统
        "\xCE\xE5\xB2\xCA" "K" "\xCF\xDF",   // 五彩K线
        "\xD7\xE9\xBA\xCF\xCC\xF5\xBC\xFE",  // 组合条件
        "\xB2\xC6\xCE\xF1\xD6\xB8\xB1\xEA",  // 财务指标
        "\xBD\xE2\xC5\xCC\xD6\xB8\xB1\xEA",  // 解盘指标
        "",
    };
    return names;
}

const std::vector<int>& indicatorSystemCategories() {
    static const std::vector<int> categories = {0, 1, 2, 20};
    return categories;
}

const juce::String& accountCategoryId() {
    static const juce::String id = "68";
    return id;
}

std::string accountServiceHost() { return hostSetting("account.host"); }

std::mutex& accountFailureLogMutex() {
    // One mutex for the whole process, and its first construction is itself thread-safe. Nothing
    // here locks it; callers do, and a thread already holding it must not lock it again.
    static std::mutex mutex;
    return mutex;
}

}  // namespace AppConstants
