/*
 * Turns typed component messages into JSON text and back, so that both ends share the keys and the
 * conversions. On the way out a MessageWriter collects the properties and text() renders them; the
 * posting builders at the end hand that text to the router. For a parsed message functionNoOf
 * tells which struct's read() fits, and that takes the fields out. Nothing is validated: a missing
 * field comes back as a default such as empty text or 0. The text() and read() of one struct must
 * use the same keys, or a field is lost without an error.
 */
#include "frame/components/component_messages.h"

#include "frame/components/component_mgr.h"

namespace component_messages {
namespace {

namespace names = component_names;
namespace keys = message_keys;

// A missing key, or a message that is no JSON object, gives the void default and so an empty text;
// a number comes back as its text.
juce::String textAt(const juce::var& message, const char* key) { return message.getProperty(key, {}).toString(); }

// Text that holds a number converts too, so "12" reads as 12; other text reads as 0, the same as a
// missing key.
int numberAt(const juce::var& message, const char* key) { return static_cast<int>(message.getProperty(key, 0)); }

}  // namespace

// The cast takes whatever number is there: a message without one gives the value 0, and numbers
// that FunctionNo does not name pass through, so callers have to expect both.
FunctionNo functionNoOf(const juce::var& message) { return static_cast<FunctionNo>(numberAt(message, keys::functionNo)); }

juce::String senderOf(const juce::var& message) { return textAt(message, keys::sender); }

juce::String receiverOf(const juce::var& message) { return textAt(message, keys::receiver); }

// Writes the whole parsed message on one line, including fields that no struct here knows; a
// read() followed by text() would drop those.
juce::String relayText(const juce::var& message) { return juce::JSON::toString(message, true); }

MessageWriter::MessageWriter() : object(new juce::DynamicObject()) {}

// A second value for the same key replaces the first, and returning the writer is what lets the
// calls be chained.
MessageWriter& MessageWriter::set(const char* key, const juce::var& value) {
    object->setProperty(key, value);
    return *this;
}

// Stores the enum as a plain int, the form functionNoOf casts back. The int argument selects the
// var overload, so this does not call itself.
MessageWriter& MessageWriter::set(const char* key, FunctionNo number) { return set(key, static_cast<int>(number)); }

// The var shares the writer's object instead of copying it. Unlike relayText the output spans
// several lines, and decimals are limited to 20 places.
juce::String MessageWriter::text() const { return juce::JSON::toString(juce::var(object.get()), false, 20); }

// ---- 200 ----------------------------------------------------------------------------------

Linkage Linkage::read(const juce::var& message) {
    Linkage linkage;
    linkage.sender = senderOf(message);
    linkage.code = textAt(message, keys::code);
    linkage.blockPath = textAt(message, keys::blockPath);
    linkage.typeLinkage = numberAt(message, keys::typeLinkage);
    linkage.sourceLinkage = textAt(message, keys::sourceLinkage);
    // Kept as a var, like the key space below, so that a receiver can tell a missing offset (void)
    // from one that is 0.
    linkage.offset = message.getProperty(keys::offset, {});
    linkage.pageKeySpace = message.getProperty(keys::pageKeySpace, {});
    return linkage;
}

// The sender goes along because subscriptions are kept per function number and sender; without it
// a receiver could not match the linkage to one.
juce::String linkageText(const juce::String& sender, const juce::String& code, const juce::String& blockPath,
                         int typeLinkage, const juce::String& sourceLinkage) {
    return MessageWriter()
        .set(keys::functionNo, FunctionNo::securityLinkage)
        .set(keys::sender, sender)
        .set(keys::receiver, names::mainComponent)
        .set(keys::code, code)
        .set(keys::blockPath, blockPath)
        .set(keys::typeLinkage, typeLinkage)
        .set(keys::sourceLinkage, sourceLinkage)
        .text();
}

// Addressed to one receiver of the caller's choice. It writes no sender and no block path, so
// Linkage::read gives both back empty.
juce::String firstLinkageText(const juce::String& receiver, const juce::String& code, const juce::var& offset,
                              const juce::var& pageKeySpace, int typeLinkage, const juce::String& sourceLinkage) {
    MessageWriter writer;
    writer.set(keys::receiver, receiver).set(keys::functionNo, FunctionNo::securityLinkage).set(keys::code, code);
    // A void offset leaves the key out altogether; an offset of 0 is not void and is written.
    if (!offset.isVoid())
        writer.set(keys::offset, offset);
    if (!pageKeySpace.isVoid())
        writer.set(keys::pageKeySpace, pageKeySpace);
    return writer.set(keys::typeLinkage, typeLinkage).set(keys::sourceLinkage, sourceLinkage).text();
}

// The shortest linkage: neither linkage key is written, so Linkage::read gives typeLinkage 0 and
// an empty sourceLinkage.
juce::String codeText(const juce::String& receiver, const juce::String& code) {
    return MessageWriter()
        .set(keys::receiver, receiver)
        .set(keys::functionNo, FunctionNo::securityLinkage)
        .set(keys::code, code)
        .text();
}

// ---- 201, 202 -----------------------------------------------------------------------------

juce::String OpenPage::text() const {
    return MessageWriter()
        .set(keys::sender, sender)
        .set(keys::receiver, names::mainComponent)
        .set(keys::functionNo, FunctionNo::openPage)
        .set(keys::page, page)
        .set(keys::code, code)
        .set(keys::typeLinkage, typeLinkage)
        .set(keys::sourceLinkage, sourceLinkage)
        .text();
}

OpenPage OpenPage::read(const juce::var& message) {
    // The values fill the struct by position, so their order must stay that of its members; two
    // swapped texts, such as page and code, would still compile.
    return {senderOf(message), textAt(message, keys::page), textAt(message, keys::code),
            numberAt(message, keys::typeLinkage), textAt(message, keys::sourceLinkage)};
}

juce::String OpenWebPage::text() const {
    return MessageWriter()
        .set(keys::sender, sender)
        .set(keys::receiver, names::mainComponent)
        .set(keys::functionNo, FunctionNo::openWebPage)
        .set(keys::page, page)
        .set(keys::address, address)
        .set(keys::pageTitle, title)
        .text();
}

OpenWebPage OpenWebPage::read(const juce::var& message) {
    return {senderOf(message), textAt(message, keys::page), textAt(message, keys::address),
            textAt(message, keys::pageTitle)};
}

// ---- 203 to 208 ---------------------------------------------------------------------------

juce::String FunctionKey::text() const {
    // Carries the key alone: no sender is written, so senderOf gives an empty text for this
    // message.
    return MessageWriter()
        .set(keys::receiver, names::mainComponent)
        .set(keys::functionNo, FunctionNo::functionKey)
        .set(keys::functionKey, key)
        .text();
}

FunctionKey FunctionKey::read(const juce::var& message) { return {textAt(message, keys::functionKey)}; }

// Addressed straight to the K-line chart's name, where FunctionKey goes to the main component.
juce::String FormulaKey::text() const {
    return MessageWriter()
        .set(keys::receiver, names::klineChart)
        .set(keys::functionNo, FunctionNo::formulaKey)
        .set(keys::formulaKey, key)
        .text();
}

FormulaKey FormulaKey::read(const juce::var& message) { return {textAt(message, keys::formulaKey)}; }

juce::String PastDayMinutes::text() const {
    // Sender and receiver are both fixed names, so the struct holds just the code and the date,
    // and read() returns only these.
    return MessageWriter()
        .set(keys::sender, names::pastDayMinuteDialog)
        .set(keys::receiver, names::pastDayMinuteChart)
        .set(keys::functionNo, FunctionNo::pastDayMinutes)
        .set(keys::code, code)
        .set(keys::historyDate, date)
        .text();
}

PastDayMinutes PastDayMinutes::read(const juce::var& message) {
    return {textAt(message, keys::code), numberAt(message, keys::historyDate)};
}

juce::String BrowserHostText::text() const {
    return MessageWriter()
        .set(keys::receiver, names::webPages)
        .set(keys::functionNo, FunctionNo::browserHostText)
        .set(keys::hostText, hostText)
        .set(keys::hostId, id)
        .set(keys::hostWindow, window)
        .text();
}

BrowserHostText BrowserHostText::read(const juce::var& message) {
    // All three come back as text whatever JSON type they arrived as, so a user of the id or
    // window that needs a number has to convert it.
    return {textAt(message, keys::hostText), textAt(message, keys::hostId), textAt(message, keys::hostWindow)};
}

juce::String KlineShortcut::text() const {
    return MessageWriter()
        .set(keys::receiver, names::klineChart)
        .set(keys::functionNo, FunctionNo::klineShortcut)
        .set(keys::shortcut, shortcut)
        .text();
}

KlineShortcut KlineShortcut::read(const juce::var& message) { return {textAt(message, keys::shortcut)}; }

// ---- 209 to 212 ---------------------------------------------------------------------------

juce::String refreshText(const juce::String& receiver) {
    return MessageWriter().set(keys::receiver, receiver).set(keys::functionNo, FunctionNo::refresh).text();
}

// Serves the events that consist of their number alone; an event whose reader expects further
// fields would come back with defaults.
juce::String formulaEventText(FunctionNo event) {
    return MessageWriter().set(keys::receiver, names::klineChart).set(keys::functionNo, event).text();
}

// ---- 222, 223 -----------------------------------------------------------------------------

juce::String UserProfile::text() const {
    return MessageWriter()
        .set(keys::sender, sender)
        .set(keys::receiver, names::mainComponent)
        .set(keys::functionNo, FunctionNo::userProfile)
        .set(keys::nickName, nickName)
        .set(keys::photo, photo)
        .set(keys::sex, sex)
        .text();
}

UserProfile UserProfile::read(const juce::var& message) {
    return {senderOf(message), textAt(message, keys::nickName), textAt(message, keys::photo),
            textAt(message, keys::sex)};
}

juce::String UnreadCount::text() const {
    // Flag and count travel as text, and read() converts them back through numberAt. With notices
    // true and a count of 12 the message holds "1" and "12", which read as true and 12.
    return MessageWriter()
        .set(keys::sender, sender)
        .set(keys::receiver, names::mainComponent)
        .set(keys::functionNo, FunctionNo::unreadCount)
        .set(keys::messageFlag, notices ? "1" : "0")
        .set(keys::messageCount, juce::String(count))
        .text();
}

UnreadCount UnreadCount::read(const juce::var& message) {
    // A flag above 0 counts as true; a missing or empty one becomes 0 and so false.
    return {senderOf(message), numberAt(message, keys::messageFlag) > 0, numberAt(message, keys::messageCount)};
}

// ---- 406, 503 -----------------------------------------------------------------------------

juce::String GroupBarReport::text() const {
    // Neither sender nor receiver is written, so the text does not say where it belongs; whoever
    // sends it has to pick the target.
    return MessageWriter()
        .set(keys::functionNo, FunctionNo::groupBarReport)
        .set(keys::sourceComponent, handle)
        .text();
}

GroupBarReport GroupBarReport::read(const juce::var& message) {
    // Read as 64 bits instead of through numberAt, whose int cast would cut a large handle:
    // 4294967297 would become 1. A missing handle gives 0.
    return {static_cast<juce::int64>(message.getProperty(keys::sourceComponent, 0))};
}

juce::String ShowWatchListGroup::text() const {
    // The component name is part of the content and not an address: receiverOf gives an empty text
    // for this message.
    return MessageWriter()
        .set(keys::functionNo, FunctionNo::showWatchListGroup)
        .set(keys::groupName, group)
        .set(keys::componentName, componentName)
        .text();
}

ShowWatchListGroup ShowWatchListGroup::read(const juce::var& message) {
    return {textAt(message, keys::groupName), textAt(message, keys::componentName)};
}

}  // namespace component_messages

// ---- Posting builders -----------------------------------------------------------------------

namespace {

// Takes the text alone, so the receiver must already stand in it, as it does in each message
// posted below.
void post(const juce::String& text) { CComponentMgr::getInstance()->postMessage(text); }

}  // namespace

// The openers for the fixed layout pages below end here and differ only in the page name, so a
// change to the open-page message is made in one place.
void openPage(const juce::String& sender, const juce::String& page, const juce::String& code, int typeLinkage,
              const juce::String& sourceLinkage) {
    post(component_messages::OpenPage{sender, page, code, typeLinkage, sourceLinkage}.text());
}

void openMinutePage(const juce::String& sender, const juce::String& code, int typeLinkage,
                    const juce::String& sourceLinkage) {
    openPage(sender, "min.json", code, typeLinkage, sourceLinkage);
}

void openKlinePage(const juce::String& sender, const juce::String& code, int typeLinkage,
                   const juce::String& sourceLinkage) {
    openPage(sender, "kline.json", code, typeLinkage, sourceLinkage);
}

void openF10Page(const juce::String& sender, const juce::String& code, int typeLinkage,
                 const juce::String& sourceLinkage) {
    openPage(sender, "f10.json", code, typeLinkage, sourceLinkage);
}

void openTimeDetailPage(const juce::String& sender, const juce::String& code, int typeLinkage,
                        const juce::String& sourceLinkage) {
    openPage(sender, "timedetail.json", code, typeLinkage, sourceLinkage);
}

void openPriceDetailPage(const juce::String& sender, const juce::String& code, int typeLinkage,
                         const juce::String& sourceLinkage) {
    openPage(sender, "pricedetail.json", code, typeLinkage, sourceLinkage);
}

void openMyStockPage(const juce::String& sender, const juce::String& code, int typeLinkage,
                     const juce::String& sourceLinkage) {
    openPage(sender, "mystock.json", code, typeLinkage, sourceLinkage);
}

void openKlinePageWithParam(const juce::String& sender, const juce::String& code, int period, int typeLinkage,
                            const juce::String& sourceLinkage) {
    // The period rides in the code field behind a bar: code "123456" with period 5 is sent as
    // "123456|5". OpenPage::read returns it still joined, so the receiver has to split it.
    openKlinePage(sender, code + "|" + juce::String(period), typeLinkage, sourceLinkage);
}

void openWebPage(const juce::String& sender, const juce::String& page, const juce::String& address,
                 const juce::String& title) {
    post(component_messages::OpenWebPage{sender, page, address, title}.text());
}

// Fixes the layout page and leaves address and title to the caller; like openWebPage it sends the
// web-page message, not the one openPage sends.
void openBlankWebPage(const juce::String& sender, const juce::String& address, const juce::String& title) {
    openWebPage(sender, "web_blank.json", address, title);
}

void sendCodeLinkageMessage(const juce::String& sender, const juce::String& code, const juce::String& blockPath,
                            const juce::String& sourceLinkage, int typeLinkage) {
    // This function takes sourceLinkage before typeLinkage, the reverse of linkageText and of the
    // page openers above, so the two change places here.
    post(component_messages::linkageText(sender, code, blockPath, typeLinkage, sourceLinkage));
}
