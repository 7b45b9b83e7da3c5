// Feeds random replies through the routing table and the converters, as the response worker
// does: the records they deliver, and the cache they write, for every request kind.
// An input is a request key followed by the reply payload (a serialised MSG):
//   kind (2 bytes, little-endian), parameter (4 bytes, little-endian), key length (1 byte),
//   key text, payload.
#include "cache/DataCache.h"
#include "response/converters.h"

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

volatile std::uint8_t gSink;

class FuzzContext : public qvdata::ReplyContext {
public:
    FuzzContext(std::uint16_t kind, int param, std::string key) : kind_(kind), param_(param), key_(std::move(key)) {}

    int qid() const override { return 1; }
    std::uint16_t kind() const override { return kind_; }
    int param() const override { return param_; }
    std::string keyText() const override { return key_; }
    qvdata::DataCache& cache() override { return qvdata::DataCache::instance(); }

    // Every byte of every record is read, so that a record built past its array shows.
    void deliver(std::uint16_t, const char* data, int bytes) override {
        if (bytes < 0 || (data == nullptr) != (bytes == 0)) __builtin_trap();
        std::uint8_t sum = 0;
        for (int i = 0; i < bytes; ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(data[i]));
        gSink = sum;
    }

private:
    const std::uint16_t kind_;
    const int param_;
    const std::string key_;
};

std::uint32_t little(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    // The cache's file database in a folder of this run.
    char folder[] = "/tmp/qv-fuzz-convert-XXXXXX";
    if (!::mkdtemp(folder) || !qvdata::DataCache::instance().open(folder)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    const auto kind = static_cast<std::uint16_t>(little(data, 2));
    const auto param = static_cast<std::int32_t>(little(data + 2, 4));
    const std::size_t keyLength = data[6];
    if (size < 7 + keyLength) return 0;
    const std::string key(reinterpret_cast<const char*>(data + 7), keyLength);
    dzhyun::MSG msg;
    if (!msg.ParseFromArray(data + 7 + keyLength, static_cast<int>(size - 7 - keyLength))) return 0;
    FuzzContext ctx(kind, param, key);
    qvdata::routeReply(msg, ctx);
    return 0;
}
