/*
 * Sends a search text to the installed searcher, or to the data module when none is set, and turns
 * the raw bytes of the reply into records and their category labels.
 */
#include "quotes/search/spirit_search.h"

#include <cstring>

#include "QvData2/Qvdata.h"
#include "look/text/utf8.h"

namespace spirit_search {
namespace {

Searcher& installed() {
    static Searcher searcher;
    return searcher;
}

}  // namespace

int search(const juce::String& text, std::weak_ptr<Quote_recv_callback> receiver, int mask) {
    const auto bytes = text.toStdString();
    if (installed())
        return installed()(bytes, hitLimit, std::move(receiver), mask);
    return Qvdata_SpiritChange(bytes, hitLimit, std::move(receiver), mask);
}

void setSearcher(Searcher searcher) { installed() = std::move(searcher); }

std::vector<ObjInfo> hitsOf(unsigned short kind, const char* data, int bytes) {
    std::vector<ObjInfo> hits;
    // Comparing as signed int also refuses a negative byte count before it is cast to size_t.
    if (kind != RequestKind::SecurityRows || data == nullptr || bytes < static_cast<int>(sizeof(ObjInfo)))
        return hits;
    // The division drops an incomplete last record: if a record took 100 bytes, 250 bytes would
    // give 2 hits.
    hits.resize(static_cast<size_t>(bytes) / sizeof(ObjInfo));
    std::memcpy(hits.data(), data, hits.size() * sizeof(ObjInfo));
    return hits;
}

juce::String categoryText(int kind) {
    switch (kind) {
        case 0: return utf8("指数");
        case 1: return utf8("股票");
        case 9900: return utf8("板块");
        case functionKeyKind: return utf8("功能");
        case formulaKind: return utf8("指标");
        default: return {};
    }
}

}  // namespace spirit_search
