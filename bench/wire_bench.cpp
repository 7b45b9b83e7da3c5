// Decoding and converting gateway replies, each beside the bare protobuf parse of the same
// bytes in the same run: a 100,000-bar K-line table and a 5,000-row quote reply, parsed bare and
// converted, and read as the response worker reads a frame (what it would make counted first,
// then read in pieces).
#include "response/converters.h"
#include "response/frame_reader.h"

#include "msg.pb.h"
#include "PackedNumber.h"
#include "TableWriter.h"
#include "uaresponse.pb.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Counts what a converter delivers; the replies here never touch the cache.
class CountingContext : public qvdata::ReplyContext {
public:
    CountingContext(std::uint16_t kind, int param) : kind_(kind), param_(param) {}

    // The same number that envelope() writes as text into the reply, so context and reply name one
    // request.
    int qid() const override { return 2; }
    std::uint16_t kind() const override { return kind_; }
    int param() const override { return param_; }
    std::string keyText() const override { return {}; }
    void deliver(std::uint16_t, const char* data, int bytes) override {
        benchmark::DoNotOptimize(data);
        delivered += bytes;
    }
    // A converter that did reach for the cache would end the run with this exception instead of
    // having cache work counted in its time.
    qvdata::DataCache& cache() override { throw std::logic_error("no cache in this benchmark"); }

    // Bytes summed over every deliver call and every iteration. The benchmarks only compare it
    // with zero after their loop, to tell whether the converter produced anything.
    long long delivered = 0;

private:
    std::uint16_t kind_;
    int param_;
};

// The payload is serialized first and stored as a bytes field of the response, so a reader has to
// parse twice: the outer message, then its data.
std::string envelope(const dzhyun::MSG& msg) {
    dzhyun::UAResponse response;
    response.set_qid("2");
    response.set_err(0);
    response.set_counter(1);
    response.set_data(msg.SerializeAsString());
    return response.SerializeAsString();
}

// Daily bars of one security in the table form, prices delta-coded as the gateway sends them.
std::string klineTableReply(int bars) {
    dzhyun::MSG msg;
    auto& payload = qvgateway::TableWriter::payload(msg, "QuoteKlineSingle");
    qvgateway::TableWriter outer(payload);
    outer.texts("Obj", {"SH600000"});
    auto& table = *outer.tables("Data", 1).front();
    qvgateway::TableWriter writer(table);

    // The vectors start zeroed. up and down are not filled below, so they go out as columns of
    // zeros, as long as the others.
    std::vector<double> time(bars), open(bars), high(bars), low(bars), close(bars), volume(bars), amount(bars),
        trades(bars), up(bars), down(bars);
    double price = 10.0;
    for (int i = 0; i < bars; ++i) {
        // Neighbouring bars lie exactly 86400 apart, with no gaps, so the time column has a
        // constant difference.
        time[i] = 946684800.0 + 86400.0 * i;
        open[i] = price;
        // The close becomes the next bar's open. The step runs from -0.20 to +0.20: bar 0 gives 0
        // - 20, so 10.00 closes at 9.80, and bar 1 gives 6 - 20, so it closes at 9.66. The floor
        // of 1.0 keeps low at 0.95 or more. The product i * 7919 is an int: it peaks near 792
        // million for 100,000 bars and would overflow above roughly 271,000.
        close[i] = price = std::max(1.0, price + ((i * 7919) % 41 - 20) * 0.01);
        high[i] = std::max(open[i], close[i]) + 0.05;
        low[i] = std::min(open[i], close[i]) - 0.05;
        volume[i] = 100000 + (i * 31) % 5000;
        amount[i] = volume[i] * close[i];
        trades[i] = 1000 + i % 300;
    }
    writer.deltas("ShiJian", time, 0);
    writer.deltas("KaiPanJia", open, 2);
    writer.deltas("ZuiGaoJia", high, 2);
    writer.deltas("ZuiDiJia", low, 2);
    writer.deltas("ShouPanJia", close, 2);
    writer.numbers("ChengJiaoLiang", volume, 0);
    writer.numbers("ChengJiaoE", amount, 2);
    writer.numbers("ChengJiaoBiShu", trades, 0);
    writer.numbers("ShangZhangJiaShu", up, 0);
    writer.numbers("XiaDieJiaShu", down, 0);
    return envelope(msg);
}

// Dynamic quotes of many securities in the message form.
std::string quoteReply(int rows) {
    using qvgateway::packNumber;
    dzhyun::MSG msg;
    msg.set_id(dzhyun::MSG::IDStkData);
    for (int i = 0; i < rows; ++i) {
        auto& s = *msg.add_repdatastkdata();
        char code[16];
        // Each row gets a code of its own, SH600000 up to SH604999 for 5,000 rows: eight
        // characters and the terminator, well within the buffer.
        std::snprintf(code, sizeof code, "SH%06d", 600000 + i);
        s.set_obj(code);
        s.set_zhongwenjiancheng("浦发银行");
        // The remainder is taken before the multiplication, so prices run from 10.0 to 19.9 and
        // repeat every 100 rows: row 250 gets 15.0.
        const double last = 10.0 + i % 100 * 0.1;
        s.set_zuixinjia(packNumber(last, 2));
        s.set_kaipanjia(packNumber(last - 0.1, 2));
        s.set_zuigaojia(packNumber(last + 0.2, 2));
        s.set_zuidijia(packNumber(last - 0.2, 2));
        s.set_zuoshou(packNumber(last - 0.05, 2));
        s.set_junjia(packNumber(last, 2));
        s.set_zhangdie(packNumber(0.05, 2));
        s.set_zhangfu(packNumber(0.5, 2));
        s.set_zhenfu(packNumber(4.0, 2));
        s.set_chengjiaoliang(packNumber(123456, 0));
        s.set_xianshou(packNumber(100, 0));
        s.set_chengjiaoe(packNumber(123456 * last, 2));
        s.set_huanshou(packNumber(1.2, 2));
        s.set_liangbi(packNumber(0.9, 2));
        // This and the next value add up to the 123456 set as chengjiaoliang above.
        s.set_neipan(packNumber(60000, 0));
        s.set_waipan(packNumber(63456, 0));
        s.set_shijian(packNumber(1700000000, 0));
        s.set_zongshizhi(packNumber(1.2e6, 2));
        s.set_liutongshizhi(packNumber(1.0e6, 2));
        s.set_shiyinglv(packNumber(12.5, 2));
        s.set_fenzhongzhangfu1(packNumber(0.1, 2));
        s.set_fenzhongzhangfu5(packNumber(0.3, 2));
    }
    return envelope(msg);
}

const std::string& klineBytes() {
    // Built at the first call and kept until the program ends, so the benchmarks of this table all
    // read identical bytes.
    static const std::string bytes = klineTableReply(100000);
    return bytes;
}

const std::string& quoteBytes() {
    static const std::string bytes = quoteReply(5000);
    return bytes;
}

// The bare parse: the envelope, then the payload inside it.
void parse(const std::string& bytes, dzhyun::UAResponse& response, dzhyun::MSG& msg) {
    // The order matters: the payload is read out of response, so it is touched only once the
    // envelope has parsed. A failure throws, so a broken reply is not timed as a fast one.
    if (!response.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
        !msg.ParseFromArray(response.data().data(), static_cast<int>(response.data().size())))
        throw std::runtime_error("reply does not parse");
}

// As the response worker reads a frame: the envelope, then its payload where it lies in the frame,
// each counted, then read.
void readBounded(const std::string& bytes, dzhyun::UAResponse& response, dzhyun::MSG& msg) {
    // A new reader for each call, so its setup is part of the time. It carries the envelope's
    // state over to readMessage, which takes no bytes itself and therefore has to follow
    // readEnvelope on the same reader.
    qvdata::FrameReader reader([] { return true; });
    if (reader.readEnvelope(bytes, response) != qvdata::FrameReader::Result::Read ||
        reader.readMessage(msg) != qvdata::FrameReader::Result::Read)
        throw std::runtime_error("reply is not read");
}

// Times reading the reply's bytes into its envelope and payload with read.
using Read = void (*)(const std::string&, dzhyun::UAResponse&, dzhyun::MSG&);
// The reply is passed in already built, so its construction stays outside the timed loop. Both
// ways of reading share this loop and differ only in read.
void timeRead(benchmark::State& state, const std::string& bytes, Read read) {
    for (auto _ : state) {
        // New messages in each iteration: their allocation and destruction are timed too, and no
        // iteration profits from memory that an earlier one left in a reused message.
        dzhyun::UAResponse response;
        dzhyun::MSG msg;
        read(bytes, response, msg);
        // Together with the clobber below, this makes the compiler assume the parsed message is
        // read, so it cannot drop the parse as unused work.
        benchmark::DoNotOptimize(&msg);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes.size()));
}

void BM_KlineTable_BareParse(benchmark::State& state) { timeRead(state, klineBytes(), parse); }
BENCHMARK(BM_KlineTable_BareParse)->Unit(benchmark::kMillisecond);

void BM_KlineTable_ReadBounded(benchmark::State& state) { timeRead(state, klineBytes(), readBounded); }
BENCHMARK(BM_KlineTable_ReadBounded)->Unit(benchmark::kMillisecond);

void BM_KlineTable_ParseAndConvert(benchmark::State& state) {
    // One context serves all iterations, so delivered keeps growing across them.
    CountingContext ctx(8, 60);
    for (auto _ : state) {
        dzhyun::UAResponse response;
        dzhyun::MSG msg;
        // Parsed anew each time with the same function as the bare benchmark, so the difference
        // between the two results is roughly the cost of converting.
        parse(klineBytes(), response, msg);
        qvdata::convertTable(msg, ctx);
    }
    // A converter that gave up early would otherwise show up as a very fast one.
    if (ctx.delivered == 0) state.SkipWithError("nothing was delivered");
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(klineBytes().size()));
}
BENCHMARK(BM_KlineTable_ParseAndConvert)->Unit(benchmark::kMillisecond);

void BM_QuoteRows_BareParse(benchmark::State& state) { timeRead(state, quoteBytes(), parse); }
BENCHMARK(BM_QuoteRows_BareParse)->Unit(benchmark::kMillisecond);

void BM_QuoteRows_ReadBounded(benchmark::State& state) { timeRead(state, quoteBytes(), readBounded); }
BENCHMARK(BM_QuoteRows_ReadBounded)->Unit(benchmark::kMillisecond);

void BM_QuoteRows_ParseAndConvert(benchmark::State& state) {
    CountingContext ctx(5, -1);
    for (auto _ : state) {
        dzhyun::UAResponse response;
        dzhyun::MSG msg;
        parse(quoteBytes(), response, msg);
        qvdata::convertStkData(msg, ctx);
    }
    if (ctx.delivered == 0) state.SkipWithError("nothing was delivered");
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(quoteBytes().size()));
}
BENCHMARK(BM_QuoteRows_ParseAndConvert)->Unit(benchmark::kMillisecond);

}  // namespace

// The BENCHMARK lines register their functions during static initialization, so they are all known
// before main runs.
int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
