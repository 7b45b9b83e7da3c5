// The web pages' quote feed: four pages hold the simulated market's whole code list (stocks and
// indices of both exchanges); one delivery of a quote of every code goes from the data module's
// callback through the feed to each page's host channel: the push text built once per quote, and
// the delivery's texts queued for each of the four hosts at once, as a page's listener does. The hosts are children of the
// benchmark (this program again, told to read its channel and drop what comes) so the channels
// are real; between deliveries, untimed, the channels are drained.
// Beside it, the reference in the same run: the same push texts built alone by a plain loop over
// an array of the records with std::to_chars; and a second one that also keeps the delivery's
// texts together in one buffer.
// The figures are per quote (items per second).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Market.h"
#include "bench_main.h"
#include "platform/copy_data.h"
#include "platform/private_folder.h"
#include "platform/process.h"
#include "web/quote_feed/global_quote_data_mgr.h"
#include "web/quote_feed/quotation_text.h"

namespace {

constexpr int kPages = 4;
constexpr const char* kDrainArgument = "--drain-channel";

// A host that reads its channel until it closes.
int drainChannel() {
    const char* path = std::getenv(platform::kChannelVariable);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path == nullptr || std::strlen(path) >= sizeof(address.sun_path))
        return 3;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return 3;
    std::vector<char> packet(platform::kCopyDataHeaderSize + platform::kMaxCopyDataPayload);
    while (::recv(fd, packet.data(), packet.size(), 0) > 0) {
    }
    ::close(fd);
    return 0;
}

Dyna recordOf(const qvmarket::Quote& quote) {
    Dyna record;
    std::memset(&record, 0, sizeof(record));
    std::strncpy(record.Obj, quote.code.c_str(), sizeof(record.Obj) - 1);
    record.ZuiXinJia = quote.last;
    record.ZuoShou = quote.prevClose;
    record.ZhangDie = quote.change;
    record.ZhangFu = quote.changePct;
    record.ChengJiaoLiang = quote.volume;
    record.ChengJiaoE = quote.amount;
    record.JunJia = quote.average;
    record.HuanShou = quote.turnover;
    record.LiangBi = quote.volumeRatio;
    return record;
}

// A quote of every code of the simulated market, at 10:30 of a trading day.
struct MarketQuotes {
    std::vector<std::string> codes;
    std::vector<Dyna> records;

    MarketQuotes() {
        const qvmarket::Market market;
        for (const char* exchange : {"SH", "SZ"})
            for (const int type : {qvmarket::kTypeStock, qvmarket::kTypeIndex})
                for (auto& code : market.codes(exchange, type))
                    codes.push_back(std::move(code));
        const auto day = market.tradingDayAt(qvmarket::chinaTime(20240110, 1030));
        const auto now = qvmarket::chinaTime(day, 1030);
        for (const auto& code : codes)
            if (const auto quote = market.quote(code, now))
                records.push_back(recordOf(*quote));
    }
};

const MarketQuotes& marketQuotes() {
    static const MarketQuotes quotes;
    return quotes;
}

class StillDataModule : public Global_QuoteDataMgr::DataModule {
public:
    int subscribeQuotes(const std::string&, std::weak_ptr<Quote_recv_callback>) override { return 1; }
    void unsubscribe(int, std::weak_ptr<Quote_recv_callback>) override {}
};

// One page's host: a child on a channel of its own, and the page's listener, which hands every
// delivery's pushes to the channel as the page's own does (a lock against closing, then the
// channel's send of them all).
class PageHost : public Global_QuoteDataMgr::Listener {
public:
    PageHost(const std::filesystem::path& folder, int number) {
        std::string error;
        channel = platform::CopyDataChannel::open(folder, "bench_page_" + std::to_string(number), &error);
        if (channel == nullptr)
            return;
        child = platform::ChildProcess::start({platform::currentExecutablePath(), kDrainArgument},
                                              {{platform::kChannelVariable, channel->path().string()}}, &error);
        if (child != nullptr)
            channel->start(child->pid(), [](const std::string&) {});
    }
    ~PageHost() override {
        {
            std::lock_guard<std::mutex> guard(lock);
            channel.reset();
        }
        if (child != nullptr)
            child->wait(std::chrono::seconds(5));
    }

    bool isRunning() const { return channel != nullptr && child != nullptr; }
    bool drain() { return channel->flush(std::chrono::seconds(10)); }
    long refused() const { return refusedSends; }

    void onQuote(const std::string&, const Dyna&, const std::string& push) override {
        std::lock_guard<std::mutex> guard(lock);
        if (channel == nullptr || !channel->send(id, window, push))
            ++refusedSends;
    }
    void onQuotes(const std::shared_ptr<const Global_QuoteDataMgr::Quotes>& delivered) override {
        std::lock_guard<std::mutex> guard(lock);
        const auto count = delivered->pushes.size();
        const auto queued =
            channel != nullptr ? channel->sendAll(id, window, delivered, delivered->pushes.data(), count) : 0;
        refusedSends += static_cast<long>(count - queued);
    }

private:
    std::mutex lock;
    std::unique_ptr<platform::CopyDataChannel> channel;
    std::unique_ptr<platform::ChildProcess> child;
    const std::int32_t id = 100000;
    const std::int64_t window = 7000000;
    long refusedSends = 0;
};

void BM_FeedToFourHosts(benchmark::State& state) {
    const auto& quotes = marketQuotes();
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qv_web_quote_feed_bench_" + std::to_string(::getpid()));
    if (!platform::ensurePrivateFolder(folder)) {
        state.SkipWithError("no private folder for the channels");
        return;
    }
    StillDataModule data;
    {
        Global_QuoteDataMgr feed(data);
        std::vector<std::shared_ptr<PageHost>> pages;
        for (int i = 0; i < kPages; ++i) {
            pages.push_back(std::make_shared<PageHost>(folder, i));
            if (!pages.back()->isRunning()) {
                state.SkipWithError("a host could not be started");
                return;
            }
            feed.registerCodes(pages.back(), quotes.codes);
        }
        // The codes go out in several requests; the receiver takes records by their codes,
        // whatever request they answer, so one delivery carries them all.
        if (feed.getRequestIds().empty()) {
            state.SkipWithError("the codes were not subscribed");
            return;
        }
        const int requestId = feed.getRequestIds().front();
        const auto receiver = feed.getReceiver().lock();
        const auto* bytes = reinterpret_cast<const char*>(quotes.records.data());
        const auto size = static_cast<int>(quotes.records.size() * sizeof(Dyna));
        for (auto _ : state) {
            receiver->recv(requestId, RequestKind::DynaQuote, 0, bytes, size);
            state.PauseTiming();
            for (auto& page : pages)
                if (!page->drain())
                    state.SkipWithError("a host did not take its texts");
            state.ResumeTiming();
        }
        for (auto& page : pages)
            if (page->refused() != 0)
                state.SkipWithError("a channel refused texts: the figure does not hold");
        for (const auto& page : pages)
            feed.removeListener(page);
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quotes.records.size()));
    state.counters["quotes"] = static_cast<double>(quotes.records.size());
}

// The reference: the same push texts, built alone from a plain array of records.
void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

void appendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

struct PriceField {
    const char* key;  // with the line break and indent before it
    double Dyna::*value;
};
constexpr PriceField kBeforeVolume[] = {{",\r\n  \"ZuiXinJia\": ", &Dyna::ZuiXinJia},
                                        {",\r\n  \"ZuoShouJia\": ", &Dyna::ZuoShou},
                                        {",\r\n  \"ZhangDie\": ", &Dyna::ZhangDie},
                                        {",\r\n  \"ZhangFu\": ", &Dyna::ZhangFu}};
constexpr PriceField kAfterVolume[] = {{",\r\n  \"ChengJiaoE\": ", &Dyna::ChengJiaoE},
                                       {",\r\n  \"JunJia\": ", &Dyna::JunJia},
                                       {",\r\n  \"HuanShouLv\": ", &Dyna::HuanShou},
                                       {",\r\n  \"LiangBi\": ", &Dyna::LiangBi}};

void buildPush(std::string& out, const Dyna& record) {
    out.assign("qvQuotation={\r\n  \"StockCode\": \"");
    out.append(record.Obj, strnlen(record.Obj, sizeof(record.Obj)));
    out += '"';
    for (const auto& field : kBeforeVolume) {
        out += field.key;
        appendNumber(out, record.*field.value);
    }
    out += ",\r\n  \"ChengJiaoLiang\": ";
    appendNumber(out, record.ChengJiaoLiang);
    for (const auto& field : kAfterVolume) {
        out += field.key;
        appendNumber(out, record.*field.value);
    }
    out += "\r\n}";
}

void BM_PushTextsAlone(benchmark::State& state) {
    const auto& quotes = marketQuotes();
    std::string text;
    const auto& first = quotes.records.front();
    buildPush(text, first);
    if (text != quotation_text::push(first.Obj, first)) {
        state.SkipWithError("the reference builds another text than the feed");
        return;
    }
    for (auto _ : state)
        for (const auto& record : quotes.records) {
            buildPush(text, record);
            benchmark::DoNotOptimize(text.data());
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quotes.records.size()));
    state.counters["quotes"] = static_cast<double>(quotes.records.size());
}

// The second reference: the same texts, each built as above and laid end to end in one buffer
// kept for the whole delivery (its room reused), as anything that hands a delivery's texts on
// must have them all at once.
void BM_PushTextsKept(benchmark::State& state) {
    const auto& quotes = marketQuotes();
    std::string text, all;
    std::vector<std::size_t> ends;
    for (auto _ : state) {
        all.clear();
        ends.clear();
        for (const auto& record : quotes.records) {
            buildPush(text, record);
            all += text;
            ends.push_back(all.size());
        }
        benchmark::DoNotOptimize(all.data());
        benchmark::DoNotOptimize(ends.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(quotes.records.size()));
    state.counters["quotes"] = static_cast<double>(quotes.records.size());
}

}  // namespace

BENCHMARK(BM_FeedToFourHosts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushTextsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushTextsKept)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kDrainArgument) == 0)
        return drainChannel();
    return runBenchmarks(argc, argv);
}
