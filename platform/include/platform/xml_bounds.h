// The bounds every XML text must keep before a parser reads it. JUCE's XML parser calls itself
// once per level of element nesting, so a file of a few hundred thousand nested elements
// overflows the stack; this check walks the raw text once, without recursion, and refuses it
// first. Use it before every parse of an XML file.
//
// The check accepts only plain, well-formed markup of the kind the program writes and ships:
// UTF-8 text (a byte-order mark allowed), elements with quoted attributes, text, comments,
// CDATA sections, character references, and processing instructions outside the elements. It refuses what a parser
// could read differently from it or loop on: document type declarations (and so entities other
// than the five predefined ones expanding into markup), other "<!" declarations, processing
// instructions inside an element (JUCE's parser never gets past one followed by text), a "<"
// not followed at
// once by a name, "&" not starting a complete reference, NUL bytes and invalid UTF-8. It does
// not validate the whole text (closing tags are not matched against their opening ones): it
// guarantees that no parser nests deeper than the bound while reading it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::xml {

struct Bounds {
    std::size_t maxBytes;
    int maxDepth;  // elements inside each other, the root counting as one
};

// Files the program reads (the remembered users, the detail panel's layout): both hold a few
// kilobytes, three levels deep.
constexpr Bounds kFileBounds{1u << 20, 64};

// True when a parser may read text. Otherwise false, with error set to why: "XML text of N
// bytes is larger than the M bytes allowed", "XML nested deeper than D levels at byte N",
// "XML ... are not accepted at byte N" for what is well-formed but refused, and "not valid XML:
// ... at byte N" for markup no parser would read as a document.
bool withinBounds(std::string_view text, const Bounds& bounds, std::string* error = nullptr);

}  // namespace platform::xml
