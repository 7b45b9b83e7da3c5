// Helpers of the converter tests: a reply context that records what it is handed, and an
// encoder for the gateway's packed numbers.
#pragma once

#include "response/converters.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvtest {

// Scale indexes of the packed form: 0 two decimals, 1 one, 2 none, 3 three, and so on.
inline std::int64_t packed(double value, int scale = 0) {
    static const double kDivisors[] = {100.0, 10.0, 1.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1.0};
    const auto mantissa = static_cast<std::int64_t>(std::llround(std::fabs(value) * kDivisors[scale]));
    const std::int64_t control = (value < 0 ? 0x10 : 0x00) | scale;
    return ((mantissa >> 16) << 24) | (control << 16) | (mantissa & 0xFFFF);
}
// A whole number (scale index 2).
inline std::int64_t packedInt(double value) { return packed(value, 2); }
// A packed number that decodes to NaN.
constexpr std::int64_t kNotANumber = -1;

class FakeReplyContext : public qvdata::ReplyContext {
public:
    struct Delivery {
        std::uint16_t kind;
        bool null;
        int bytes;
        std::vector<char> data;
    };

    explicit FakeReplyContext(std::uint16_t kind, int param = -1, std::string key = {},
                              qvdata::DataCache* cache = nullptr)
        : kind_(kind), param_(param), key_(std::move(key)), cache_(cache) {}

    int qid() const override { return 7; }
    std::uint16_t kind() const override { return kind_; }
    int param() const override { return param_; }
    std::string keyText() const override { return key_; }

    void deliver(std::uint16_t kind, const char* data, int bytes) override {
        Delivery d{kind, data == nullptr, bytes, {}};
        if (data && bytes > 0) d.data.assign(data, data + bytes);
        deliveries.push_back(std::move(d));
        if (onDeliver) onDeliver(kind, data, bytes);
    }

    qvdata::DataCache& cache() override {
        if (!cache_) throw std::logic_error("this reply has no cache");
        return *cache_;
    }

    // The records of delivery i as T.
    template <typename T>
    std::vector<T> records(std::size_t i) const {
        const auto& bytes = deliveries.at(i).data;
        std::vector<T> out(bytes.size() / sizeof(T));
        if (!out.empty()) std::memcpy(static_cast<void*>(out.data()), bytes.data(), out.size() * sizeof(T));
        return out;
    }

    std::vector<Delivery> deliveries;
    std::function<void(std::uint16_t, const char*, int)> onDeliver;

private:
    std::uint16_t kind_;
    int param_;
    std::string key_;
    qvdata::DataCache* cache_;
};

// n copies of a UTF-8 text.
inline std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

}  // namespace qvtest
