// The search index of the data module as the keyboard search and the code search list ask it:
// codes, pinyin initials and names of securities and blocks, and the function keys and formulas
// the program registered. The hits reach the receiver (kind 4, request id 0, ObjInfo records)
// before search returns, on the caller's thread. Tests give their own searcher.
// Message thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "QvData2/callbacks.h"
#include "QvData2/records.h"

namespace spirit_search {

// Category masks: everything, and securities and blocks without the function keys (0x02) and
// the formulas (0x04).
constexpr int allCategories = 0x3F;
constexpr int securitiesAndBlocks = 0x39;
constexpr int hitLimit = 50;
// Kinds of search hits besides those of the code table.
constexpr int functionKeyKind = 9001;
constexpr int formulaKind = 9002;

using Searcher =
    std::function<int(const std::string& text, int limit, std::weak_ptr<Quote_recv_callback> receiver, int mask)>;

// The number of hits (as the searcher answers); 0 for an empty text.
int search(const juce::String& text, std::weak_ptr<Quote_recv_callback> receiver, int mask);
// An empty searcher goes back to the data module.
void setSearcher(Searcher searcher);

// The hits of a search reply: the ObjInfo records of a kind-4 reply; none for any other reply or
// one shorter than a record.
std::vector<ObjInfo> hitsOf(unsigned short kind, const char* data, int bytes);

// The category shown beside a hit of the kind: "指数", "股票", "板块", "功能", "指标"; empty for
// any other kind.
juce::String categoryText(int kind);

}  // namespace spirit_search
