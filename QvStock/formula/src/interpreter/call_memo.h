// Results of calls to reusable built-in functions (Reuse::SameArguments) within one run, by
// function and arguments, so that a repeated call (the same STD(CLOSE,20) on two lines) is
// computed once. A series argument is known by the graph node that holds it, or by the array
// it lies in when the graph holds none (a bar column, a variable's series); entries go with
// that array when it changes, and find() skips those whose series have gone.
#pragma once

#include "deferred_series.h"

#include <array>
#include <cstdint>
#include <vector>

namespace formula {

class CallMemo {
public:
    static constexpr int kMaxArguments = 8;

    struct Argument {
        std::int32_t kind = 0;
        double value = 0;                   // a number
        int node = -1;                      // a series of the graph
        const CDataArray* array = nullptr;  // a series elsewhere
    };
    struct Key {
        std::uint32_t id = 0;
        int count = 0;
        std::array<Argument, kMaxArguments> arguments{};
    };

    // The node holding the result of an earlier call under key, -1 for none.
    int find(const Key& key, const DeferredSeries& series) const;
    void add(const Key& key, int node);
    // Forgets the calls that read array.
    void forget(const CDataArray* array);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        Key key;
        int node = -1;
    };
    std::vector<Entry> entries_;
};

}  // namespace formula
