/*
 * Holds the single installed set of parts in a function-local static, so reading it before
 * installation gives empty functions.
 */
#include "frame/combos/quote_list_parts.h"

namespace {

QuoteListParts& parts() {
    static QuoteListParts current;
    return current;
}

}  // namespace

void QuoteListParts::install(QuoteListParts newParts) {
    JUCE_ASSERT_MESSAGE_THREAD
    parts() = std::move(newParts);
}

const QuoteListParts& QuoteListParts::installed() { return parts(); }
