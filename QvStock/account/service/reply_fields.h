// The fields of the account service's replies, read the one way every page reads them. The
// service sends a number now as a JSON number, now as its digits in a text ("code": "10000",
// "pid": "120"), and a text now and then as a number: a field is read as its page reads it,
// whichever of the two forms it came in. What cannot be read so makes the reply unreadable
// (the pages then show "数据解析失败！"): a number given as a text that is no whole number within
// the range of an int, as a fraction, an object or a list; a text given as an object or a list;
// an object given as anything else; a menu that is neither a list nor an object. A field left
// out, or null, reads as 0, an empty text or an empty object. An empty text read as a number
// is 0, as it is for a page that reads the field's text as a number. A boolean is 1 or 0.
//
// The first field that cannot be read is logged with the request's id and the field's place
// ("data.userid"), and so is the reason a text is no JSON at all (larger than a reply may be,
// nested too deep, broken). Values are never logged whole. One reply is read on one thread.
#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace account_reply {

class Fields {
public:
    // The reply of the request: parsed, then read from its top level.
    static Fields read(int requestId, const juce::String& reply);

    // The text was JSON (possibly not an object).
    bool isJson() const;
    // The value read here is an object; reading the fields of anything else makes the reply
    // unreadable.
    bool isObject() const;
    // The reply is JSON and every field read so far, at any level, could be read.
    bool isReadable() const;

    int number(const char* name) const;
    juce::String text(const char* name) const;
    Fields object(const char* name) const;
    // A menu tree: a list or an object; void when left out.
    juce::var menu(const char* name) const;

private:
    struct Reading;
    Fields(juce::var value, juce::String place, std::shared_ptr<Reading> reading);

    juce::var field(const char* name) const;
    juce::String placeOf(const char* name) const;
    // Records and logs the first field that cannot be read.
    void refuse(const juce::String& place, const juce::String& why) const;

    juce::var value;
    // Where value stands in the reply, "" for the top level.
    juce::String place;
    std::shared_ptr<Reading> reading;
};

}  // namespace account_reply
