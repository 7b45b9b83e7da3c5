// Helpers shared by the reply converters: number cuts for record fields and delivery of
// record arrays through a reply's context.
#pragma once

#include "QvData2/records.h"
#include "response/converters.h"
#include "response/packed_number.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvdata {

// Packed number to the record field types; NaN or a value out of range gives 0.
inline double asDouble(std::int64_t packed) { return decodeValue(packed); }
inline std::int64_t asInt64(std::int64_t packed) { return toInt64(decodeValue(packed)); }
inline std::int32_t asInt32(std::int64_t packed) { return toInt32(decodeValue(packed)); }
// Times of the message forms: cut to 32 bits, kept sign-extended in a 64-bit field.
inline std::int64_t asTime32(std::int64_t packed) { return asInt32(packed); }
inline std::uint32_t asUint32(std::int64_t packed) {
    const double v = decodeValue(packed);
    if (!(v > -1.0 && v < 4294967296.0)) return 0;
    return static_cast<std::uint32_t>(v);
}
// A trade direction: 1 when the value cut to an integer is not zero.
inline std::int32_t directionFlag(double value) { return toInt64(value) != 0 ? 1 : 0; }

// Hands n records to the receivers; null and 0 when there are none. An array whose byte
// size would not fit the int of a delivery goes out in several consecutive deliveries.
template <typename T>
void deliverRecords(ReplyContext& ctx, std::uint16_t kind, const T* records, std::size_t n) {
    if (n == 0) {
        ctx.deliver(kind, nullptr, 0);
        return;
    }
    constexpr std::size_t kMaxPerDelivery = INT_MAX / sizeof(T);
    for (std::size_t first = 0; first < n; first += kMaxPerDelivery) {
        const std::size_t count = std::min(kMaxPerDelivery, n - first);
        ctx.deliver(kind, reinterpret_cast<const char*>(records + first),
                    static_cast<int>(count * sizeof(T)));
    }
}

template <typename T>
void deliverRecords(ReplyContext& ctx, std::uint16_t kind, const std::vector<T>& records) {
    deliverRecords(ctx, kind, records.data(), records.size());
}

template <typename T>
void deliverRecord(ReplyContext& ctx, std::uint16_t kind, const T& record) {
    deliverRecords(ctx, kind, &record, 1);
}

}  // namespace qvdata
