// The program's constant tables: page titles, column keys, names by index and the GBK
// category names.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <set>

#include "look/constants/app_constants.h"
#include "look/text/utf8.h"

namespace {

// Failures come back as texts in angle brackets, so a comparison with an expected name fails and
// prints the reason.
std::string gbkToUtf8(const std::string& gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no converter>";
    // Three output bytes for each input byte are enough, as a two-byte GBK character takes three
    // in UTF-8. "技术指标" has 8 GBK bytes, gets a buffer of 28 and fills 12.
    std::string in = gbk, out(gbk.size() * 3 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // The converter is closed before the result is judged, so the failure return releases it too.
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "<invalid GBK>";
    // iconv lowers dstLeft as it writes, so the difference is the length used: 28 - 16 = 12 for
    // four Chinese characters.
    out.resize(out.size() - dstLeft);
    return out;
}

TEST(PageTitles, ListEveryLayoutFileOnceInLookupOrder) {
    const auto& titles = AppConstants::pageTitles();
    ASSERT_EQ(titles.size(), 52u);
    EXPECT_EQ(titles.front().first, "home.json");
    EXPECT_EQ(titles[20].first, "hushen_list.json") << "the left column ends the first half";
    EXPECT_EQ(titles[21].first, "mine_setting.json");
    EXPECT_EQ(titles.back().first, "qvstock_zbj.json");
    std::set<std::string> files;
    // insert reports false for a name already in the set, so a repeated file fails with its own
    // name as the message.
    for (const auto& entry : titles) EXPECT_TRUE(files.insert(entry.first).second) << entry.first;
}

TEST(PageTitles, LookUpByFileName) {
    // Two files may share a title, while an unlisted name, an empty one and one in other letter
    // case all give an empty title: the match is exact.
    const std::pair<const char*, const char*> cases[] = {
        {"home.json", "首页"},
        {"kline.json", "K线图"},
        {"timedetail.json", "成交明細"},
        {"mine_setting.json", "个人中心"},
        {"mine_service.json", "个人中心"},
        {"tbbd_szkt.json", "VIP实战课堂"},
        {"qvstock_zbj.json", "直播间"},
        {"unknown.json", ""},
        {"", ""},
        {"HOME.json", ""},
    };
    for (const auto& [file, title] : cases) EXPECT_EQ(AppConstants::pageTitleFor(file), utf8(title)) << file;
}

TEST(QuoteColumnKeys, MapTitlesToFieldKeys) {
    const auto& keys = AppConstants::quoteColumnKeys();
    const std::pair<const char*, const char*> cases[] = {
        {"序号", ""},           {"代码", ""},           {"最新", "ZuiXinJia"},    {"涨幅%", "ZhangFu"},
        {"总手", "ChengJiaoLiang"}, {"金额", "ChengJiaoE"}, {"总金额", "ChengJiaoE"}, {"今开", "KaiPanJia"},
        {"跌停", "DieTing"},
    };
    for (const auto& [title, key] : cases) {
        const auto it = keys.find(utf8(title));
        // Stops before the iterator is dereferenced when a title is missing.
        ASSERT_NE(it, keys.end()) << title;
        EXPECT_EQ(it->second, utf8(key)) << title;
    }
    // An unlisted title has no entry at all, unlike "序号", which is listed with an empty key;
    // callers can tell the two apart.
    EXPECT_EQ(keys.count(utf8("市盈率")), 0u);
    EXPECT_EQ(keys.size(), 23u);
}

// Weekdays count from Sunday as 0, so Saturday is 6, the numbering of tm_wday in C.
TEST(IndexedNames, StartWhereTheirIndexStarts) {
    EXPECT_EQ(AppConstants::shortWeekdayNames().size(), 7u);
    EXPECT_EQ(AppConstants::shortWeekdayNames()[0], utf8("日"));
    EXPECT_EQ(AppConstants::longWeekdayNames()[6], utf8("星期六"));
    ASSERT_EQ(AppConstants::klinePeriodNames().size(), 9u);
    EXPECT_EQ(AppConstants::klinePeriodNames()[0], utf8("1分钟"));
    EXPECT_EQ(AppConstants::klinePeriodNames()[6], utf8("日线"));
    EXPECT_EQ(AppConstants::klinePeriodNames()[8], utf8("月线"));
    // These names are keyed by number, not by position, so 9900 can exist while 2 does not.
    EXPECT_EQ(AppConstants::searchCategoryNames().at(9900), utf8("板块"));
    EXPECT_EQ(AppConstants::searchCategoryNames().count(2), 0u);
}

TEST(AxisNumberFormats, GiveAsManyDecimalsAsTheirIndex) {
    const auto& formats = AppConstants::axisNumberFormats();
    ASSERT_EQ(formats.size(), 7u);
    const char* const expected[] = {"3", "3.1", "3.14", "3.142", "3.1416", "3.14159", "3.141593"};
    for (size_t n = 0; n < formats.size(); ++n) {
        char text[32];
        // Variadic arguments are not converted to suit the format, so index 0 is given an int and
        // the others a double. The last digit is rounded: index 4 turns 3.1415926 into 3.1416.
        if (n == 0)
            std::snprintf(text, sizeof text, formats[n].toRawUTF8(), 3);
        else
            std::snprintf(text, sizeof text, formats[n].toRawUTF8(), 3.1415926);
        EXPECT_STREQ(text, expected[n]) << formats[n];
    }
}

TEST(MinuteIndicatorDefaults, AreListedPerIndicator) {
    const auto& defaults = AppConstants::minuteIndicatorDefaults();
    // An indicator without parameters is still listed, with an empty vector; at() would throw if
    // it were left out.
    for (const char* none : {"AVERAGE", "DKX", "LINGXIAN"}) EXPECT_TRUE(defaults.at(none).empty()) << none;
    EXPECT_EQ(defaults.at("MA"), (std::vector<int>{5, 10, 20, 60, 120, 250}));
    EXPECT_EQ(defaults.at("BOLL"), (std::vector<int>{20, 2}));
    EXPECT_EQ(defaults.at("DMA"), (std::vector<int>{10, 50, 10}));
    EXPECT_EQ(defaults.size(), 11u);
}

TEST(FormulaCategoryNames, AreGbkTextsOfTheCategories) {
    const char* const expected[] = {"技术指标", "条件选股", "交易系统", "五彩K线", "组合条件", "财务指标", "解盘指标", ""};
    const auto& names = AppConstants::formulaCategoryNames();
    ASSERT_EQ(names.size(), 8u);
    // The table holds GBK bytes and the expected literals are UTF-8, so each name is converted
    // before comparing. The last id, 7, has an empty name.
    for (size_t id = 0; id < names.size(); ++id) EXPECT_EQ(gbkToUtf8(names[id]), expected[id]) << id;
    // These are category ids, and 20 lies beyond the last index of the names, 7, so the list
    // cannot be used blindly to index that table.
    EXPECT_EQ(AppConstants::indicatorSystemCategories(), (std::vector<int>{0, 1, 2, 20}));
}

TEST(WebPageAddresses, JoinSchemeHostAndPath) {
    const std::pair<AppConstants::WebPage, std::pair<const char*, const char*>> cases[] = {
        {AppConstants::WebPage::mainSite, {"https://", "/"}},
        {AppConstants::WebPage::onlineHelp, {"http://", "/#/onlineHelp/"}},
        {AppConstants::WebPage::messageCentre, {"http://", "/#/messageCenter/"}},
    };
    for (const auto& [page, parts] : cases) {
        const juce::String address = AppConstants::webPageAddress(page);
        EXPECT_TRUE(address.startsWith(parts.first)) << address;
        EXPECT_TRUE(address.endsWith(parts.second)) << address;
        EXPECT_GT(address.length(), juce::String(parts.first).length() + juce::String(parts.second).length()) << "a host";
    }
}

}  // namespace

TEST(ReleaseDate, IsTheBuildsDateNotAFixedOne) {
    const auto date = AppConstants::productReleaseDate();
    // The fixed positions cut out below rely on this length; the end index of substring is
    // exclusive.
    ASSERT_EQ(date.length(), 10) << date;
    // JUCE counts months from 0, hence the subtraction, and the final false reads the fields as
    // UTC.
    const juce::Time parsed(date.substring(0, 4).getIntValue(), date.substring(5, 7).getIntValue() - 1,
                            date.substring(8, 10).getIntValue(), 0, 0, 0, 0, false);
    EXPECT_EQ(parsed.formatted("%Y-%m-%d"), date) << "a calendar date written YYYY-MM-DD";
    const auto now = juce::Time::getCurrentTime();
    // The extra day allows for time zones: at 01:00 in UTC+8 the local date's midnight, read as
    // UTC, is still 7 hours ahead.
    EXPECT_LE(parsed.toMilliseconds(), now.toMilliseconds() + juce::RelativeTime::days(1).inMilliseconds())
        << "not after the build";
    // The lower limit moves with the clock: a date more than 730 days back fails.
    EXPECT_GT(parsed.toMilliseconds(), (now - juce::RelativeTime::days(2 * 365)).toMilliseconds())
        << "the date of this build, not one written into the source years ago";
}
