// Writes the starting points of the conversion fuzzer: the gateway stand-in's answer to each
// request the module makes, behind the request's key (see fuzz_convert.cpp).
#include "Market.h"
#include "Query.h"
#include "request/query_builders.h"
#include "Router.h"
#include "text_util.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The head is laid out byte by byte, low byte first, so the seed is the same on any machine: two
// bytes of kind, four of param, one of text length, then the text and the payload. A kind of
// 0x0102 is written as 02 01.
std::string keyed(const qvdata::Request& request, const std::string& payload) {
    std::string out;
    const std::uint16_t kind = request.key.kind;
    // Unsigned, so that the shifts below work on plain bits: a param of -1 becomes FF FF FF FF.
    const auto param = static_cast<std::uint32_t>(request.key.param);
    out += static_cast<char>(kind & 0xff);
    out += static_cast<char>(kind >> 8);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((param >> (8 * i)) & 0xff);
    // The length has to fit in one byte. A text of 300 bytes is cut to 255, and the length byte
    // counts the cut text, so the payload starts right after it.
    const std::string key = request.key.text.substr(0, 255);
    out += static_cast<char>(key.size());
    return out + key + payload;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_convert_seeds <folder>\n";
        return 2;
    }
    const qvmarket::Market market(20240101);
    const qvgateway::Router router(market);
    const auto dates = market.tradeDates(20240315, 1);
    // Without a trade date the clock still gets a valid day.
    const int day = dates.empty() ? 20240315 : dates.back();
    const qvmarket::Time now = qvmarket::MarketClock::replay(day, 1030, 1).now();
    const std::string stock = market.codes("SH", qvmarket::kTypeStock).at(0);
    const std::string index = market.codes("SH", qvmarket::kTypeIndex).at(0);
    const std::string block = market.blocks(qvmarket::BlockKind::Industry).at(0).path;
    namespace q = qvdata::query;
    std::vector<qvdata::Request> requests;
    for (int sequence = 1; sequence <= q::kCodeTableRequests; ++sequence) requests.push_back(q::codeTable(sequence));
    requests.push_back(q::blockList(qvdata::kCustomIndustryBlocks));
    requests.push_back(q::regionBlocks());
    requests.push_back(q::blockMembers({block}));
    requests.push_back(q::tradeDates("SH", std::to_string(day), 5));
    requests.push_back(q::blockSecurities({block}, "", false));
    requests.push_back(q::blockCodeNames({block}, "ZhangFu", true));
    requests.push_back(q::rankByMarket("SH", "ZhangFu", true, 10));
    requests.push_back(q::rankByBlock({block}, "ZhangFu", true, 10));
    requests.push_back(q::blockStat(block));
    requests.push_back(q::ranks({block}, 0));
    requests.push_back(q::indexInfoWithBlock({block}));
    requests.push_back(q::dyna(stock + "," + index, "", false));
    requests.push_back(q::book(stock));
    requests.push_back(q::finance(stock));
    requests.push_back(q::minutes(stock, 0, 2));
    requests.push_back(q::historyMinutes(stock, day));
    requests.push_back(q::tickSubscription(stock, 20));
    requests.push_back(q::kline(stock, 6, 0, 100, now));
    requests.push_back(q::klineSubscription(stock, 0, 1, 20));
    requests.push_back(q::news());
    requests.push_back(q::securityNews(stock, 1, 5));
    int written = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        std::string error;
        const auto query = qvgateway::Query::parse(requests[i].query, error);
        // A query that does not parse ends the run with 1, whereas a request whose routing throws
        // is reported below and skipped.
        if (!query) {
            std::cerr << "make_convert_seeds: " << requests[i].query << ": " << error << "\n";
            return 1;
        }
        try {
            // Replies are taken at the same moment that the kline request was built with, so
            // request and answer agree on the time.
            const dzhyun::MSG msg = router.route(*query)->first(now);
            // The number in the file name is the request's position in the list, so a skipped
            // request leaves a gap. The stream is a temporary: it is closed at the end of this
            // statement, before the file is counted.
            std::ofstream(std::string(argv[1]) + "/reply-" + std::to_string(i), std::ios::binary)
                << keyed(requests[i], msg.SerializeAsString());
            ++written;
        } catch (const std::exception& e) {
            std::cerr << "make_convert_seeds: " << requests[i].query << ": " << e.what() << "\n";
        }
    }
    // Some skipped requests are tolerated, but a run without a single reply fails.
    return written > 0 ? 0 : 1;
}
