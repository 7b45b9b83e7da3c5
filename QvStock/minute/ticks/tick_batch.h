// The trades of one reply as an array: in place when the reply's bytes are aligned for TickItem
// (the data module delivers from its own arrays), else copied. Only the whole records count.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "QvData2/records.h"

class TickBatch {
public:
    TickBatch(const void* data, unsigned size) : count(data == nullptr ? 0 : size / sizeof(TickItem)) {
        if (count == 0)
            return;
        if (reinterpret_cast<std::uintptr_t>(data) % alignof(TickItem) == 0) {
            ticks = static_cast<const TickItem*>(data);
            return;
        }
        copies.resize(count);
        std::memcpy(copies.data(), data, count * sizeof(TickItem));
        ticks = copies.data();
    }

    const TickItem* begin() const { return ticks; }
    const TickItem* end() const { return ticks + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

private:
    std::size_t count;
    const TickItem* ticks = nullptr;
    std::vector<TickItem> copies;
};
