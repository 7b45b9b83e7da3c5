/*
 * Generates market headlines and company announcements from the seed and the date, and pages
 * through them newest first. market() and ofSecurity() each hand newestFirst() a function that
 * makes one day's items; it walks back from today, drops what is not yet published and stops once
 * the page is full. No item is stored: a day is made again on each request, and the same seed,
 * universe and date give the same items, which keeps successive pages consistent.
 */
#include "News.h"

#include <algorithm>
#include <cstdio>

#include "Calendar.h"
#include "Names.h"
#include "Random.h"

namespace qvmarket {
namespace {

constexpr int kLookBackDays = 400;
constexpr int kFirstMinute = 7 * 60;
constexpr int kLastMinute = 22 * 60;

// Invented names, none of them a real publisher's.
const char* const kSources[] = {"栖桐财讯", "证券快报", "市场观察", "本站综合", "财经日讯"};

// The pattern with its "%s" replaced by the texts in turn and each "%%" by "%", as printf has it.
std::string format(const char* pattern, const std::string& a, const std::string& b = {},
                   const std::string& c = {}) {
    std::string out;
    int slot = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p == '%' && p[1] == 's') {
            // The third slot and later ones take c; a slot without an argument becomes empty text.
            out += slot == 0 ? a : slot == 1 ? b : c;
            ++slot;
            ++p;
        } else if (*p == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string number(double value, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string timeText(int date, int minuteOfDay, int second) {
    char buf[80];  // room for any six ints, as the compiler checks
    // Fixed-width, zero-padded fields make text order equal time order, which newestFirst() relies
    // on. Date 20240315 with minute 642 and second 0 gives "2024-03-15 10:42:00".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", date / 10000, date / 100 % 100,
                  date % 100, minuteOfDay / 60, minuteOfDay % 60, second);
    return buf;
}

std::string urlOf(int date, std::int64_t id) {
    return "https://news.qvmarket.local/" + std::to_string(date) + "/" + std::to_string(id) + ".html";
}

const char* pick(Rng& rng, const std::vector<const char*>& list) {
    return list[static_cast<size_t>(rng.range(0, static_cast<int>(list.size()) - 1))];
}

// One page of the items published up to now, newest first, over the look-back days:
// itemsOf(date) gives a day's items newest first. `start` counts from 1.
template <class DayItems>
std::vector<NewsItem> newestFirst(Time now, int start, int count, DayItems itemsOf) {
    const size_t skip = static_cast<size_t>(std::max(start, 1) - 1);
    // A negative count turns into a huge size_t, so only the look-back window limits the result;
    // zero gives an empty page.
    const size_t wanted = static_cast<size_t>(count);
    const std::string cutoff = formatChinaTime(now, "%Y-%m-%d %H:%M:%S");
    std::vector<NewsItem> out;
    const long today = daysFromDate(chinaDate(now));
    size_t seen = 0;
    for (long d = today; d > today - kLookBackDays && out.size() < wanted; --d) {
        for (NewsItem& item : itemsOf(dateFromDays(d))) {
            if (out.size() >= wanted) break;
            // Unpublished items are passed over before seen is raised, so they don't use up the
            // skip. With start 3, skip is 2: the two newest published items are dropped and the
            // third is kept.
            if (item.time > cutoff) continue;
            if (seen++ >= skip) out.push_back(std::move(item));
        }
    }
    return out;
}

}  // namespace

NewsDesk::NewsDesk(std::uint64_t seed, const Universe& universe) : seed_(seed), universe_(universe) {
    stockCount_ = 0;
    for (const Security& s : universe.securities())
        if (s.type == kTypeStock && s.board != Board::Fund) ++stockCount_;
}

// The result is used as a security id, so the stocks counted in the constructor must hold ids 0 to
// stockCount_ - 1, and there must be at least one.
int NewsDesk::anyStock(std::uint64_t h) const { return static_cast<int>(h % static_cast<std::uint64_t>(stockCount_)); }

std::vector<NewsItem> NewsDesk::marketDay(int date) const {
    // All draws of the day come from this one generator, so an extra draw in one headline changes
    // every later item of that day.
    Rng rng(hashOf(seed_, static_cast<std::uint64_t>(date), 0x6e657773));
    const int weekday = weekdayOf(date);
    const bool quiet = weekday == 0 || weekday == 6;
    std::vector<NewsItem> items;
    int minute = kFirstMinute + rng.range(0, 20);
    // Steps of at least 5 minutes between 07:00 and 22:00 allow at most 180 items, so seq stays
    // within the three digits the id leaves it.
    for (int seq = 1; minute < kLastMinute && seq < 1000; ++seq) {
        const Security& s = universe_.at(anyStock(rng.next()));
        const std::string industry = industries()[static_cast<size_t>(rng.range(0, static_cast<int>(industries().size()) - 1))].name;
        NewsItem item;
        switch (rng.range(0, 9)) {
        case 0: item.title = format("%s板块午后走强，%s涨超%s%%", industry, s.name, number(rng.uniform(3, 9), 0)); break;
        case 1: item.title = format("央行今日开展%s亿元逆回购操作", number(rng.range(2, 80) * 10, 0)); break;
        case 2: item.title = format("沪深两市成交额突破%s亿元", number(rng.range(70, 140) * 100, 0)); break;
        case 3: item.title = format("%s：前三季度净利润同比增长%s%%", s.name, number(rng.uniform(5, 150), 2)); break;
        case 4: item.title = format("%s公告拟回购不超过%s亿元股份", s.name, number(rng.range(1, 20), 0)); break;
        case 5: item.title = format("北向资金净买入%s亿元", number(rng.uniform(5, 120), 2)); break;
        case 6: item.title = format("%s概念股早盘活跃，%s领涨", pick(rng, concepts()), s.name); break;
        case 7: item.title = format("%s出台措施支持%s产业发展", pick(rng, regions()), industry); break;
        case 8: item.title = format("%s获机构调研，关注%s业务进展", s.name, pick(rng, concepts())); break;
        default: item.title = format("多家券商发布%s行业研报", industry); break;
        }
        // 20240315 with seq 1 gives 240315001. These ids stay below 1000000000, where
        // securityItem() starts its own for dates from 2000 on.
        item.id = static_cast<std::int64_t>(date % 1000000) * 1000 + seq;
        item.time = timeText(date, minute, rng.range(0, 59));
        item.url = urlOf(date, item.id);
        item.source = kSources[rng.range(0, 4)];
        items.push_back(std::move(item));
        minute += rng.range(5, quiet ? 90 : 25);
    }
    return items;
}

bool NewsDesk::securityItem(int id, int date, NewsItem& item) const {
    const Security& s = universe_.at(id);
    Rng rng(hashOf(seed_, hashText(s.code), static_cast<std::uint64_t>(date)));
    // A security has at most one item a day; on false, item is left untouched.
    if (!rng.chance(0.12)) return false;
    const std::string year = std::to_string(date / 10000);
    switch (rng.range(0, 6)) {
    case 0: item.title = format("%s：关于召开%s年第%s次临时股东大会的通知", s.name, year, std::to_string(rng.range(1, 4))); break;
    case 1: item.title = format("%s：%s年年度报告摘要", s.name, std::to_string(date / 10000 - 1)); break;
    case 2: item.title = format("%s：关于股东减持股份计划的公告", s.name); break;
    case 3: item.title = format("%s：董事会决议公告", s.name); break;
    case 4: item.title = format("%s：关于获得政府补助的公告", s.name); break;
    case 5: item.title = format("%s：关于签订重大合同的公告", s.name); break;
    default: item.title = format("%s：投资者关系活动记录表", s.name); break;
    }
    item.stockCode = s.code;
    const long daysSince2000 = daysFromDate(date) - daysFromDate(20000101);
    // Each day gets a span of 4096 ids, so two securities can share one only if their ids differ
    // by a multiple of 4096. For 20240315 and id 7: 8840 days * 4096 + 7 gives 1036208647.
    item.id = 1000000000LL + daysSince2000 * 4096 + id % 4096;
    item.time = timeText(date, 8 * 60 + rng.range(0, 12 * 60), rng.range(0, 59));
    item.url = urlOf(date, item.id);
    item.source = kSources[rng.range(0, 4)];
    return true;
}

std::vector<NewsItem> NewsDesk::market(Time now, int start, int count) const {
    return newestFirst(now, start, count, [this](int date) {
        std::vector<NewsItem> day = marketDay(date);
        // marketDay() builds in rising time order; unreversed, a page that fills up within a day
        // would keep its oldest items.
        std::reverse(day.begin(), day.end());
        return day;
    });
}

std::vector<NewsItem> NewsDesk::ofSecurity(int id, Time now, int start, int count) const {
    return newestFirst(now, start, count, [this, id](int date) {
        std::vector<NewsItem> day(1);
        if (!securityItem(id, date, day.front())) day.clear();
        return day;
    });
}

}  // namespace qvmarket
