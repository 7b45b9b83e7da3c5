/*
 * Checks XML text against limits on size, encoding, nesting and token shape in one forward pass,
 * without building a tree. withinBounds tests size and UTF-8 first, then runs a Scanner, whose
 * methods share one position and one count of open elements. Each method leaves the position after
 * what it accepted; on a failure it stores a message and returns false, which travels up through
 * run(). Nesting is followed by counting, not by comparing tag names.
 */
#include "platform/xml_bounds.h"

#include "platform/utf8.h"

#include <algorithm>

namespace platform::xml {

namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Good for one run, since position, depth and error are not reset. It keeps a view of the text and
// a reference to the bounds, so both must outlive it.
class Scanner {
public:
    Scanner(std::string_view text, const Bounds& bounds) : text(text), bounds(bounds) {}

    bool run() {
        if (starts("\xef\xbb\xbf"))
            at = 3;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '<') {
                if (!markup())
                    return false;
            } else if (c == '&') {
                if (!reference())
                    return false;
            } else if (c == '\0') {
                return fail("not valid XML: a NUL byte");
            } else {
                ++at;
            }
        }
        return true;
    }

    const std::string& why() const { return error; }

private:
    // at may equal text.size() but must not pass it, because substr throws beyond the end. At the
    // end it yields an empty view, which matches no prefix used here.
    bool starts(std::string_view prefix) const { return text.substr(at, prefix.size()) == prefix; }

    // Past the end this gives NUL, which is no name character, quote, "=" or ">", so callers need
    // no bounds check of their own.
    char peek(std::size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }

    // Returns false so that callers can return the call itself. The offset is wherever at stands,
    // so a method that wants to report the start of a token must not advance at before failing, or
    // must put it back.
    bool fail(const std::string& what) {
        error = what + " at byte " + std::to_string(at);
        return false;
    }

    // Moves past the first end after skip bytes; false when there is none.
    bool skipPast(std::size_t skip, std::string_view end, const char* unterminated) {
        // Starting after the opener keeps its own bytes from serving as the end: otherwise a
        // comment opener followed directly by ">" would count as a closed comment.
        const auto found = text.find(end, at + skip);
        if (found == std::string_view::npos)
            return fail(unterminated);
        at = found + end.size();
        return true;
    }

    // "&name;", "&#digits;" or "&#xhex;", as the parser reads them.
    bool reference() {
        // The scan uses its own index, so a failure is still reported at the "&".
        std::size_t i = at + 1;
        std::size_t digits = 0, maxDigits = 0;
        bool (*accepted)(char) = isNameChar;
        if (i < text.size() && text[i] == '#') {
            ++i;
            accepted = isDigit, maxDigits = 12;
            if (i < text.size() && (text[i] == 'x' || text[i] == 'X'))
                ++i, accepted = isHexDigit, maxDigits = 8;
        }
        while (i < text.size() && accepted(text[i]))
            ++i, ++digits;
        // digits also counts the characters of a name, for which maxDigits stays 0 and sets no
        // limit. "&#x41;" has 2 digits of the 8 allowed and passes; "&;" has none and fails.
        if (digits == 0 || (maxDigits > 0 && digits > maxDigits) || i >= text.size() || text[i] != ';')
            return fail("not valid XML: an incomplete reference (\"&\")");
        at = i + 1;
        return true;
    }

    bool markup() {
        if (starts("<!--"))
            return skipPast(4, "-->", "not valid XML: a comment not closed");
        if (starts("<![CDATA["))
            return skipPast(9, "]]>", "not valid XML: a CDATA section not closed");
        if (starts("<?")) {
            // Inside an element JUCE's parser reads one followed by text again and again, forever.
            if (depth > 0)
                return fail("XML processing instructions inside an element are not accepted");
            return skipPast(2, "?>", "not valid XML: a processing instruction not closed");
        }
        // Comments and CDATA sections also begin with these two bytes, so they must be tried first
        // or they would be refused here.
        if (starts("<!"))
            return fail("XML declarations (\"<!\") are not accepted");
        if (starts("</")) {
            if (!skipPast(2, ">", "not valid XML: a closing tag not closed"))
                return false;
            // Stopping at 0 keeps surplus closing tags from making room for deeper nesting later:
            // a count of -3 would let three extra levels through.
            depth = std::max(0, depth - 1);
            return true;
        }
        return startTag();
    }

    void skipName() {
        while (at < text.size() && isNameChar(text[at]))
            ++at;
    }

    void skipSpace() {
        while (at < text.size() && isSpace(text[at]))
            ++at;
    }

    bool startTag() {
        const auto start = at++;
        if (!isNameChar(peek()))
            return fail("not valid XML: a tag without a name");
        skipName();
        // Each round either ends the tag or reads one attribute. attribute() is entered only on a
        // name character and consumes it, so the loop always moves forward.
        for (;;) {
            skipSpace();
            // An empty element is a level of its own, though nothing is inside it.
            const bool empty = starts("/>");
            if (empty || peek() == '>') {
                // With maxDepth 2, a child of the root passes (1 + 1), while a child of that child
                // is refused (2 + 1), even an empty one.
                if (depth + 1 > bounds.maxDepth) {
                    at = start;
                    return fail("XML nested deeper than " + std::to_string(bounds.maxDepth) + " levels");
                }
                if (!empty)
                    ++depth;
                at += empty ? 2 : 1;
                return true;
            }
            if (!isNameChar(peek()))
                return fail("not valid XML: a malformed tag");
            if (!attribute())
                return false;
        }
    }

    // name = "value" or name = 'value'.
    bool attribute() {
        skipName();
        skipSpace();
        if (peek() != '=')
            return fail("not valid XML: an attribute without a value");
        ++at;
        skipSpace();
        const char quote = peek();
        if (quote != '"' && quote != '\'')
            return fail("not valid XML: an attribute value without quotes");
        ++at;
        // Only the opening quote character ends the value, so the other quote, ">" and "/>" inside
        // it are plain bytes and do not end the tag.
        while (at < text.size() && text[at] != quote) {
            if (text[at] == '&') {
                if (!reference())
                    return false;
            } else if (text[at] == '\0') {
                return fail("not valid XML: a NUL byte");
            } else {
                ++at;
            }
        }
        if (at >= text.size())
            return fail("not valid XML: an attribute value not closed");
        ++at;
        return true;
    }

    std::string_view text;
    const Bounds& bounds;
    std::size_t at = 0;
    int depth = 0;
    std::string error;
};

}  // namespace

// A text of exactly maxBytes passes. The size test comes first so that an oversized text is
// refused without being read. error may be null, and it is left untouched when the text is
// accepted.
bool withinBounds(std::string_view text, const Bounds& bounds, std::string* error) {
    if (text.size() > bounds.maxBytes) {
        if (error)
            *error = "XML text of " + std::to_string(text.size()) + " bytes is larger than the " +
                     std::to_string(bounds.maxBytes) + " bytes allowed";
        return false;
    }
    if (const auto invalid = platform::firstInvalidUtf8(text); invalid < text.size()) {
        if (error)
            *error = "XML text is not UTF-8 at byte " + std::to_string(invalid);
        return false;
    }
    Scanner scanner(text, bounds);
    if (scanner.run())
        return true;
    if (error)
        *error = scanner.why();
    return false;
}

}  // namespace platform::xml
