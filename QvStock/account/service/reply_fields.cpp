/*
 * Parses one reply and hands out its fields, with defaults in place of errors. Each Fields is a
 * view of one value and its place; a view made by object() shares its Reading with the view it
 * came from, so a fault met at any depth shows in isReadable() of them all. number(), text(),
 * object() and menu() fetch through field() and pass a value of the wrong kind to refuse(). Read
 * the needed fields first and ask isReadable() afterwards: a 0 or an empty text alone does not
 * tell a missing field from a refused one.
 */
#include "account/service/reply_fields.h"

#include <cmath>
#include <limits>

#include "account/service/account_json.h"
#include "look/desktop/program_log.h"

namespace account_reply {

namespace {

constexpr int shownTextLength = 24;

// A JSON object (juce::var counts a list as an object too).
bool isObjectValue(const juce::var& value) { return value.getDynamicObject() != nullptr; }

// What a value is, for the log: its kind, and a text's or a number's first characters.
juce::String describe(const juce::var& value) {
    // Lists are asked for first, since a list would also pass isObject().
    if (value.isArray())
        return "a list";
    if (value.isObject())
        return "an object";
    const auto shown = value.toString();
    const auto cut = shown.length() > shownTextLength ? shown.substring(0, shownTextLength) + "..." : shown;
    return (value.isString() ? "the text \"" : "the number ") + cut + (value.isString() ? "\"" : "");
}

// A double holds both limits of an int exactly, so nothing is rounded here; NaN fails the
// comparison and counts as out of range.
bool withinInt(double number) {
    return number >= static_cast<double>(std::numeric_limits<int>::min()) &&
           number <= static_cast<double>(std::numeric_limits<int>::max());
}

// A whole number in the range of an int, written as its decimal digits with an optional minus.
bool readDigits(const juce::String& text, int& number) {
    const auto digits = text.startsWithChar('-') ? text.substring(1) : text;
    // More digits than an int has cannot be one (leading zeros aside, which no service sends).
    if (digits.isEmpty() || digits.length() > 10 || !digits.containsOnly("0123456789"))
        return false;
    // Ten digits at most fit in 64 bits, so the range test sees the true value: "2147483647"
    // passes, "2147483648" is refused.
    const auto whole = text.getLargeIntValue();
    if (!withinInt(static_cast<double>(whole)))
        return false;
    number = static_cast<int>(whole);
    return true;
}

}  // namespace

struct Fields::Reading {
    int requestId = 0;
    bool json = false;
    juce::String fault;
};

Fields::Fields(juce::var valueToRead, juce::String placeInReply, std::shared_ptr<Reading> shared)
    : value(std::move(valueToRead)), place(std::move(placeInReply)), reading(std::move(shared)) {}

Fields Fields::read(int requestId, const juce::String& reply) {
    auto shared = std::make_shared<Reading>();
    shared->requestId = requestId;
    juce::String reason;
    auto parsed = account_json::parse(reply, &reason);
    shared->json = !parsed.isVoid();
    if (!shared->json) {
        shared->fault = reason;
        QV_PROGRAM_LOG(Error, "account reply " << requestId << " refused: " << reason);
    }
    return Fields(std::move(parsed), {}, std::move(shared));
}

bool Fields::isJson() const { return reading->json; }

bool Fields::isObject() const { return isObjectValue(value); }

bool Fields::isReadable() const { return reading->json && reading->fault.isEmpty(); }

juce::String Fields::placeOf(const char* name) const { return place.isEmpty() ? juce::String(name) : place + "." + name; }

juce::var Fields::field(const char* name) const {
    if (!reading->json)
        return {};
    if (!isObject()) {
        // A void value is an object that was left out or already refused, so its fields read as
        // their defaults without a new fault.
        if (!value.isVoid())
            refuse(place.isEmpty() ? juce::String("the reply") : place, "is " + describe(value) + ", not an object");
        return {};
    }
    return value.getProperty(name, {});
}

// The first fault stays: later ones are neither kept nor logged. The method can be const because
// it changes only the shared Reading.
void Fields::refuse(const juce::String& where, const juce::String& why) const {
    if (reading->fault.isNotEmpty())
        return;
    reading->fault = where + " " + why;
    QV_PROGRAM_LOG(Error, "account reply " << reading->requestId << " refused: " << reading->fault);
}

int Fields::number(const char* name) const {
    const auto found = field(name);
    if (found.isVoid())
        return 0;
    if (found.isInt() || found.isBool())
        return static_cast<int>(found);
    // Whole doubles count as numbers: 120.0 reads as 120, while 1.5 and 3000000000 fall through to
    // the refusal below.
    if ((found.isInt64() || found.isDouble()) && withinInt(static_cast<double>(found))) {
        const double whole = static_cast<double>(found);
        if (std::floor(whole) == whole)
            return static_cast<int>(whole);
    }
    int number = 0;
    // An empty text leaves number at 0, and "10000" sets it to 10000.
    if (found.isString() && (found.toString().isEmpty() || readDigits(found.toString(), number)))
        return number;
    refuse(placeOf(name), "is " + describe(found) + ", not a whole number");
    return 0;
}

juce::String Fields::text(const char* name) const {
    const auto found = field(name);
    if (found.isObject() || found.isArray()) {
        refuse(placeOf(name), "is " + describe(found) + ", not a text");
        return {};
    }
    return found.toString();
}

Fields Fields::object(const char* name) const {
    const auto found = field(name);
    if (!found.isVoid() && !isObjectValue(found))
        refuse(placeOf(name), "is " + describe(found) + ", not an object");
    // A view is returned even without an object to read, so calls can be chained; its void value
    // then gives defaults.
    return Fields(isObjectValue(found) ? found : juce::var(), placeOf(name), reading);
}

juce::var Fields::menu(const char* name) const {
    const auto found = field(name);
    if (found.isVoid() || found.isArray() || isObjectValue(found))
        return found;
    refuse(placeOf(name), "is " + describe(found) + ", not a menu (a list or an object)");
    return {};
}

}  // namespace account_reply
