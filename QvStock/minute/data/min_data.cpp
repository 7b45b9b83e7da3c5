/*
 * Runs one security's intraday data from request to shown range. setSecurity(), changeSecurity()
 * and resubscribe() first reset the model, then send requests whose ids go into liveRequests.
 * Replies enter through onData() on the response thread, are checked and stored under the lock,
 * and post a Command. handleMessage() then copies the stored days into shownDays, computes the
 * range and calls the listener. The store methods therefore never touch shownDays or the range,
 * which the message thread reads without the lock.
 */
#include "minute/data/min_data.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "data_rules/bar_checks.h"

using minute::kMissing;
using minute::kUnsetLow;

namespace {

// Bounds reads and comparisons of a code, which may fill its field without a terminator.
constexpr std::size_t codeBytes = sizeof(ObjInfo::Code);

// The range factors without bars, single-precision values as the exchange's limits are quoted.
constexpr double specialUp = 1.05f;
constexpr double specialDown = 0.95f;
constexpr double ordinaryUp = 1.1f;
constexpr double ordinaryDown = 0.9f;

// The trading periods of a day until a static record names others.
const std::vector<Min_Data::TradingPeriod> defaultPeriods{{930, 0, 1130, 0}, {1300, 0, 1500, 0}};

std::string codeOf(const ObjInfo& record) { return std::string(record.Code, strnlen(record.Code, codeBytes)); }

bool sameMinuteCode(const char* a, const char* b) { return std::strncmp(a, b, codeBytes) == 0; }

// "ST" is tested before 'N', so a name holding both counts as specialTreatment. Both are matched
// in upper case at any position.
int nameClassOf(const ObjInfo& record) {
    const std::string_view name(record.CNName, strnlen(record.CNName, sizeof(record.CNName)));
    if (name.find("ST") != std::string_view::npos) return Min_Data::specialTreatment;
    if (name.find('N') != std::string_view::npos) return Min_Data::newListing;
    return Min_Data::ordinaryName;
}

}  // namespace

void QuoteData::recv(int qid, unsigned short kind, int param, const char* data, int bytes) {
    whileAttached([&] { owner.onData(qid, kind, param, data, bytes); });
}

void QuoteData::resent(int qid) {
    whileAttached([&] { owner.onResent(qid); });
}

void QuoteData::firstReplyLate(int qid) {
    whileAttached([&] { owner.onFirstReplyLate(qid); });
}

Min_Data::Min_Data(MinuteSource& source)
    : source(source), maxPrice(kMissing), minPrice(kUnsetLow), adapter(std::make_shared<QuoteData>(*this)) {
    // The receive side posts to the model.
    model_change::prepare(*this);
}

Min_Data::~Min_Data() {
    adapter->detach();
    reset();
}

template <class Request>
int Min_Data::request(Request makeRequest) {
    // The lock is held from sending the request until its id is listed. A reply arriving on the
    // response thread meanwhile waits in onData(); without this it would find its id missing and
    // be dropped. Id 0 is not listed.
    const juce::ScopedLock guard(lock);
    const int id = makeRequest();
    if (id != 0) liveRequests.insert(id);
    return id;
}

bool Min_Data::lookUpExactly(ObjInfo& out, const std::string& code) {
    // The lookup may answer with a record of another code, so the code is compared again; on a
    // mismatch out is blanked rather than left half valid.
    const bool found = source.lookUp(out, code) && codeOf(out) == code;
    if (!found) out = ObjInfo();
    return found;
}

void Min_Data::takeSecurity(const ObjInfo& found) {
    nameClass = nameClassOf(found);
    // Only the write of info needs the lock, since the receive side compares codes with it;
    // nameClass is used on the message thread alone.
    const juce::ScopedLock guard(lock);
    info = found;
}

void Min_Data::setSecurity(const juce::String& code, int date) {
    if (code.isEmpty()) return;
    days = 1;
    {
        const juce::ScopedLock guard(lock);
        historyDate = date;
    }
    // The reset must come before the new request, whose id it would otherwise erase, and before
    // info changes, so that replies to old requests are already refused when the new code is in
    // place.
    reset();
    const std::string text = code.toStdString();
    ObjInfo found;
    lookUpExactly(found, text);
    takeSecurity(found);
    if (historyDate != source.today())
        request([&] { return source.historyMin(text, historyDate, callback()); });
    else
        subscribe(text);
}

bool Min_Data::changeSecurity(const juce::String& code) {
    if (code.isEmpty()) return false;
    std::string text = code.toStdString();
    // The replacement happens before the lookup, so it is the index's code that must be found
    // exactly.
    if (listener != nullptr && listener->wantsIndexStock()) text = source.indexStockOf(text);
    ObjInfo found;
    // Tested before the reset: a failed lookup leaves the current subscriptions and data running.
    if (!lookUpExactly(found, text)) return false;
    reset();
    takeSecurity(found);
    subscribe(text);
    return true;
}

void Min_Data::resubscribe() {
    const std::string code = codeOf(info);
    if (code.empty()) return;
    int pastDay = -1;
    {
        const juce::ScopedLock guard(lock);
        pastDay = historyDate;
    }
    // reset() leaves info, days and historyDate alone, which is what allows the same request to be
    // made again.
    reset();
    if (pastDay != -1 && pastDay != source.today())
        request([&] { return source.historyMin(code, pastDay, callback()); });
    else
        subscribe(code);
}

bool Min_Data::showsPastDay() const {
    const juce::ScopedLock guard(lock);
    return historyDate != -1 && historyDate != source.today();
}

void Min_Data::subscribe(const std::string& code) {
    // minutesRequest is assigned inside the lambda, thus under the lock that request() holds. Were
    // it set afterwards, onResent() could see the new id first and take the minutes' subscription
    // for the quote's.
    minutes = source.hold(request([&] { return minutesRequest = source.subscribeMin(code, days, callback()); }), callback());
    quote = source.hold(request([&] { return source.subscribeQuote(code, callback()); }), callback());
}

// Emptying liveRequests is what turns away replies still on their way. minutesRequest may keep its
// old value because its readers check liveRequests first. A dataArrived already posted does no
// harm: it shows whatever the store holds by then, possibly nothing.
void Min_Data::reset() {
    minutes.reset();
    quote.reset();
    {
        const juce::ScopedLock guard(lock);
        staticInfo.prevClose = kMissing;
        staticInfo.date = 0;
        staticInfo.receivedDays.clear();
        staticInfo.dayHigh = kMissing;
        staticInfo.dayLow = kUnsetLow;
        shownDays.clear();
        tradingPeriods.clear();
        liveRequests.clear();
    }
    maxPrice = kMissing;
    minPrice = kUnsetLow;
    firstReplyLateTold = false;
}

void Min_Data::setDays(int n) {
    if (n >= 1 && n <= 5) days = n;
}

void Min_Data::requestTradeDates() {
    if (getShownDayCount() == days) return;
    int held = 0;
    int firstDate = 0;
    {
        const juce::ScopedLock guard(lock);
        const auto& received = staticInfo.receivedDays.days();
        held = static_cast<int>(received.size());
        firstDate = received.empty() ? staticInfo.date : received.begin()->first;
    }
    if (held >= days) {
        // Enough days are stored but not yet shown, for instance after setDays() raised the count;
        // posting dataArrived copies them without a request.
        post(dataArrived);
        return;
    }
    std::string market = codeOf(info).substr(0, 2);
    if (market == "B$") market = "SH";
    if (held == 0 && days == 1) days = 2;
    // The end date passed is the oldest day held, so one date more than the missing ones is asked
    // for: with 5 days wanted and 2 held, count is 4. addDay() ignores a date already known.
    const int count = held == 0 ? days : days - held + 1;
    request([&] { return source.tradeDates(market, std::to_string(firstDate), count, callback()); });
}

void Min_Data::getMaxMin(double& max, double& min) const {
    max = maxPrice;
    min = minPrice;
}

double Min_Data::getPrevClose() const {
    const juce::ScopedLock guard(lock);
    return staticInfo.prevClose;
}

_KLINEDATA Min_Data::getBar(std::int64_t time) const {
    if (time == -1) {
        // Newest day first, skipping days known from the calendar whose bars have not come.
        for (auto day = shownDays.rbegin(); day != shownDays.rend(); ++day)
            if (!day->second.empty()) return day->second.back();
        return _KLINEDATA();
    }
    for (const auto& [date, bars] : shownDays) {
        if (bars.empty() || bars.front().ShiJian > time || bars.back().ShiJian < time) continue;
        // The stamp must match exactly: a time inside the day's span but between two bars finds
        // nothing.
        const auto bar = std::find_if(bars.begin(), bars.end(), [time](const _KLINEDATA& b) { return b.ShiJian == time; });
        if (bar != bars.end()) return *bar;
    }
    return _KLINEDATA();
}

std::vector<Min_Data::TradingPeriod> Min_Data::getTradingPeriods() {
    const juce::ScopedLock guard(lock);
    // The defaults are stored as well as returned; a later static record clears them before adding
    // its own. The caller gets a copy it can read without the lock.
    if (tradingPeriods.empty()) tradingPeriods = defaultPeriods;
    return tradingPeriods;
}

bool Min_Data::isMajorIndex() const {
    static const std::array<std::string, 3> majorIndexes{"SH000001", "SZ399001", "SZ399006"};
    return std::find(majorIndexes.begin(), majorIndexes.end(), codeOf(info)) != majorIndexes.end();
}

void Min_Data::onData(int qid, unsigned short kind, int, const char* data, int bytes) {
    int pastDay = 0;
    {
        const juce::ScopedLock guard(lock);
        // The lock is released after this check, so the security may change before the data is
        // stored. storeBars(), storeStatic() and storeQuote() therefore compare the code again
        // under their own lock.
        if (liveRequests.count(qid) == 0) return;
        pastDay = historyDate;
    }
    // The quote says nothing of whether the day has minutes.
    if (kind == RequestKind::DynaQuote) {
        // The division rounds down, so an incomplete record at the end is ignored.
        if (data != nullptr && bytes > 0)
            storeQuote(reinterpret_cast<const Dyna*>(data), static_cast<std::size_t>(bytes) / sizeof(Dyna));
        return;
    }
    if (data == nullptr || bytes <= 0) {
        if (pastDay > 0) post(pastDayEmpty);
        return;
    }
    if (pastDay > 0) post(pastDayFilled);
    const auto size = static_cast<std::size_t>(bytes);
    switch (kind) {
        case RequestKind::MinuteBars:
            storeBars(reinterpret_cast<const _KLINEDATA*>(data), size / sizeof(_KLINEDATA));
            break;
        case RequestKind::MinuteStatic:
            if (size >= sizeof(MinStaticInfo)) {
                // Copied into a local record because data need not be aligned for the struct;
                // bytes beyond the first record are ignored.
                MinStaticInfo record;
                std::memcpy(&record, data, sizeof(record));
                storeStatic(record);
            }
            break;
        case RequestKind::TradeDates:
            if (size >= sizeof(TradeDateInfo)) storeTradeDates(*reinterpret_cast<const TradeDateInfo*>(data));
            break;
        default:
            break;
    }
}

// The subscription keeps its id, so liveRequests stays as it is. shownDays still holds the old
// bars until the message thread handles dataForgotten and copies the emptied store.
void Min_Data::onResent(int qid) {
    {
        const juce::ScopedLock guard(lock);
        if (liveRequests.count(qid) == 0) return;
        if (qid == minutesRequest) {
            staticInfo.prevClose = kMissing;
            staticInfo.date = 0;
            staticInfo.receivedDays.clear();
            tradingPeriods.clear();
        } else {  // the quote's
            staticInfo.dayHigh = kMissing;
            staticInfo.dayLow = kUnsetLow;
        }
    }
    post(dataForgotten);
}

void Min_Data::onFirstReplyLate(int qid) {
    {
        const juce::ScopedLock guard(lock);
        if (liveRequests.count(qid) == 0 || qid != minutesRequest) return;
    }
    post(firstReplyLate);
}

void Min_Data::storeBars(const _KLINEDATA* bars, std::size_t count) {
    {
        const juce::ScopedLock guard(lock);
        // A minute a damaged reply made, or one that cannot be the index's, is left out, as if
        // the reply had not held it.
        const double reference = bar_checks::indexReference(info);
        std::vector<_KLINEDATA> sound;
        sound.reserve(count);
        std::copy_if(bars, bars + count, std::back_inserter(sound),
                     [reference](const _KLINEDATA& bar) { return bar_checks::isPossibleBarOf(bar, reference); });
        // The first remaining bar's code stands for the whole reply. When no bar passed the
        // filter, nothing is stored or posted.
        if (sound.empty() || !sameMinuteCode(sound.front().Obj, info.Code)) return;
        staticInfo.receivedDays.store(sound.data(), sound.size());
    }
    post(dataArrived);
}

void Min_Data::storeStatic(const MinStaticInfo& record) {
    {
        const juce::ScopedLock guard(lock);
        // Once minutes are held, only the static record of a later trading day is taken: the
        // subscription's push when the market opened a new day. A past day's reply brings its own
        // record, of an earlier day.
        const bool newDay = staticInfo.date != 0 && record.RiQi > staticInfo.date;
        // While days are held, a record of the same or an earlier date is refused. So is any
        // record while date is still 0, which means the first static record has to arrive before
        // the first bars.
        if ((!staticInfo.receivedDays.days().empty() && !newDay) || !sameMinuteCode(record.Obj, info.Code)) return;
        // A previous close that cannot be (or cannot be the index's) makes the record a damaged one.
        if (!bar_checks::isPossiblePriceOf(record.ZuoShou, bar_checks::indexReference(info))) return;
        staticInfo.date = record.RiQi;
        staticInfo.prevClose = record.ZuoShou;
        tradingPeriods.clear();
        // The clamp keeps k within 0 to 4 whatever count the record claims. With 0 periods the
        // list stays empty and the defaults apply.
        const int count = std::clamp(record.PeriodCount, 0, 5);
        for (int k = 0; k < count; ++k)
            tradingPeriods.push_back({record.KaiShiShiJian[k], record.KaiShiRiQi[k], record.JieShuShiJian[k],
                                      record.JieShuRiQi[k]});
    }
    post(dataArrived);
}

void Min_Data::storeQuote(const Dyna* quotes, std::size_t count) {
    {
        const juce::ScopedLock guard(lock);
        const Dyna* own = std::find_if(quotes, quotes + count, [this](const Dyna& q) { return sameMinuteCode(q.Obj, info.Code); });
        // A high or low of zero or less is no price yet, so the held values stay.
        if (own == quotes + count || own->ZuiGaoJia <= 0 || own->ZuiDiJia <= 0) return;
        const double reference = bar_checks::indexReference(info);
        if (!bar_checks::isPossiblePriceOf(own->ZuiGaoJia, reference) || !bar_checks::isPossiblePriceOf(own->ZuiDiJia, reference))
            return;
        // Quotes that leave both values unchanged post nothing, which spares the listener a
        // needless redraw.
        if (own->ZuiGaoJia == staticInfo.dayHigh && own->ZuiDiJia == staticInfo.dayLow) return;
        staticInfo.dayHigh = own->ZuiGaoJia;
        staticInfo.dayLow = own->ZuiDiJia;
    }
    post(dataArrived);
}

void Min_Data::storeTradeDates(const TradeDateInfo& record) {
    {
        const juce::ScopedLock guard(lock);
        for (const std::string& text : record.TradeDate) {
            // atoi gives 0 for empty or non-numeric text, and such entries are skipped.
            const int date = std::atoi(text.c_str());
            if (date > 0) staticInfo.receivedDays.addDay(date);
        }
    }
    post(calendarArrived);
}

void Min_Data::handleMessage(const juce::Message& message) {
    const auto* command = model_change::read<Command>(message);
    if (command == nullptr) return;
    switch (command->what) {
        // The listener first hears that the data was forgotten, then the fall-through empties the
        // shown days and reports the change.
        case dataForgotten:
            if (listener != nullptr) listener->onDataForgotten();
            [[fallthrough]];
        case dataArrived:
            showLatestDays();
            // The quote's changes come on their own: minutes shown end the notice.
            if (!shownDays.empty()) firstReplyLateTold = false;
            if (listener != nullptr) listener->onDataChanged();
            break;
        case pastDayEmpty:
        case pastDayFilled:
            if (listener != nullptr) listener->onNoData(command->what == pastDayFilled);
            break;
        case calendarArrived:
            requestEmptyDays();
            break;
        case firstReplyLate:
            firstReplyLateTold = true;
            if (listener != nullptr) listener->onFirstReplyLate();
            break;
        default:
            break;
    }
}

void Min_Data::showLatestDays() {
    const juce::ScopedLock guard(lock);
    // A previous close of 0 keeps the shown days and range as they were. kMissing is not 0, so
    // minutes that come without a static record are still shown, only without a range.
    if (staticInfo.prevClose == 0) return;
    const int opening = tradingPeriods.empty() ? defaultPeriods.front().startTime : tradingPeriods.front().startTime;
    staticInfo.receivedDays.copyLatestDays(shownDays, days, opening);
    computeRange();
}

// Symmetric about the previous close. Without a usable previous close there is no range; without
// minutes the day's high and low of the quote do not make one either.
void Min_Data::computeRange() {
    const double close = staticInfo.prevClose;
    maxPrice = kMissing;
    minPrice = kUnsetLow;
    if (!minute::isUsableBase(close)) return;
    double high = 0;
    double low = 0;
    const bool hasMinutes = minute::priceExtremes(shownDays, high, low);
    // Testing dayHigh alone is enough, since both quote values are set and cleared together.
    if (hasMinutes && staticInfo.dayHigh != kMissing) {
        high = std::max(high, staticInfo.dayHigh);
        low = std::min(low, staticInfo.dayLow);
    }
    if (!hasMinutes) {
        const bool special = nameClass == specialTreatment;
        // A close of 10 gives about 9 to 11, or about 9.5 to 10.5 for specialTreatment.
        maxPrice = close * (special ? specialUp : ordinaryUp);
        minPrice = close * (special ? specialDown : ordinaryDown);
        return;
    }
    // The larger distance is used on both sides: close 10, high 10.3 and low 9.5 give a spread of
    // 0.5 and a range of 9.5 to 10.5.
    const double spread = std::max(std::abs(close - high), std::abs(close - low));
    minPrice = close - spread;
    maxPrice = close + spread;
}

void Min_Data::requestEmptyDays() {
    // Held over the whole loop, because the receive side may add days while the map is walked, and
    // because each id must be listed before its reply is checked. The bars that come back pass
    // through storeBars() and are filed under their own date.
    const juce::ScopedLock guard(lock);
    const std::string code = codeOf(info);
    for (const auto& [date, bars] : staticInfo.receivedDays.days()) {
        if (!bars.empty()) continue;
        const int id = source.historyMin(code, date, callback());
        if (id != 0) liveRequests.insert(id);
    }
}
