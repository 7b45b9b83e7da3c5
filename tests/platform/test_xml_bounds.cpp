/*
 * Feeds texts to withinBounds and checks both its verdict and the reason it writes. The first test
 * runs a table of small documents through one loop under tight limits, so covering another rule
 * takes one more row. The second builds very deep documents, to show that the depth limit stops
 * them and not the size limit. Byte positions in the expected reasons count from zero.
 */
#include "platform/xml_bounds.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::xml {
namespace {

// 200 bytes and 3 levels: tight enough for a short text to cross either limit, as the "too large"
// row does with 3 + 200 + 4 = 207 bytes.
constexpr Bounds kSmall{200, 3};

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Every text a parser could read more deeply than the check counts is refused, and the
// program's own files pass.
TEST(XmlBounds, CountsEveryElementAParserMakesAndRefusesWhatItCouldMiscount) {
    struct Case {
        const char* name;
        // A std::string and not a C string, because the NUL row must keep all 7 of its bytes; a C
        // string would end after the first 3.
        std::string text;
        bool within;
        const char* errorHas;
    };
    const Case cases[] = {
        {"the program's kind of file",
         "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- a <b> -->\n<p v='1'>\n  <q a=\"x &amp; &#26408; &#x6728;\"\n     b=\"<c>\"/>\n"
         "  text <![CDATA[<d><e>]]> &lt;\n</p>\n",
         true, ""},
        {"at the depth", "<a><b><c/><c></c></b></a>", true, ""},
        {"one level too deep", "<a><b><c><d>", false, "nested deeper than 3 levels at byte 9"},
        // An empty element is a level too: the parser makes an element of it.
        {"an empty element one level too deep", "<a><b><c><d/></c></b></a>", false, "nested deeper than 3 levels at byte 9"},
        {"closing tags lower the depth", "<a><b></b><b></b><b><c></c></b></a><a><b><c/></b></a>", true, ""},
        {"tags inside an attribute value", "<a v=\"<b><c><d>\"/>", true, ""},
        {"a document type, whose entities expand into markup",
         "<!DOCTYPE a [<!ENTITY e \"<b><c><d>\">]><a>&e;</a>", false, "declarations"},
        {"a reference that would swallow the closing quote", "<a v=\"&#x\"> <b><c><d> \"/>", false, "incomplete reference"},
        {"a reference without its semicolon", "<a>&amp <b/></a>", false, "incomplete reference"},
        {"too many digits", "<a>&#1234567890123;</a>", false, "incomplete reference"},
        {"an overlong '<'", "<a>\xc0\xbc" "b>\xc0\xbc" "c>\xc0\xbc" "d></a>", false, "not UTF-8 at byte 3"},
        {"a NUL byte", std::string("<a>\0<b>", 7), false, "NUL"},
        {"space after '<'", "<a>< b></a>", false, "without a name"},
        {"a comment inside a tag", "<a <!-- x --> v=\"1\"/>", false, "not valid XML: a malformed tag at byte 3"},
        {"an unquoted value", "<a v=1/>", false, "without quotes"},
        {"a comment not closed", "<a><!-- <b>", false, "comment not closed"},
        // JUCE's parser reads it, then the text after it, then it again, forever.
        {"a processing instruction inside an element", "<a><?p x?>text</a>", false, "processing instructions inside an element are not accepted"},
        {"too large", "<a>" + std::string(200, 'x') + "</a>", false, "207 bytes is larger than the 200 bytes allowed"},
        {"empty", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(withinBounds(c.text, kSmall, &error), c.within);
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
}

// 200,000 nested elements overflowed the parser's stack: refused at once.
TEST(XmlBounds, RefusesTheNestingThatOverflowedTheParser) {
    std::string error;
    // The text is 200,000 * 6 = 1,200,000 bytes against a limit of 104,857,600, so its size cannot
    // be the reason for the refusal.
    EXPECT_FALSE(withinBounds(repeated("<user>", 200000), {100u << 20, 64}, &error));
    // 64 opening tags of 6 bytes each fit, so the 65th, at byte 64 * 6 = 384, is the first one
    // refused.
    EXPECT_NE(error.find("nested deeper than 64 levels at byte 384"), std::string::npos) << error;
    // Exactly 64 levels still pass. The missing closing tags are no ground for refusal here: the
    // check bounds a text, it does not prove it well formed.
    EXPECT_TRUE(withinBounds(repeated("<a>", 64), platform::xml::kFileBounds));
}

}  // namespace
}  // namespace platform::xml
