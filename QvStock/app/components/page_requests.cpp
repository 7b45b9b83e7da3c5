/*
 * Builds page requests as JSON objects and posts their text through the component manager. The
 * named helpers fix the page or pack the code and end in openPage or openWebPage, the two
 * functions that write a message. Both use the same target name and the same serialiser. No
 * function returns a result, so a caller does not learn from the call whether the page opened.
 */
#include "app/components/page_requests.h"

#include "app/components/component_mgr.h"

namespace {

const char* const mainComponentName = "MAINCOMPONENT";

}  // namespace

// The var shares the reference-counted object instead of copying it. The false spreads the JSON
// over several lines, and 20 is the most decimal places a floating-point value may get.
juce::String componentMessageText(juce::DynamicObject::Ptr message) {
    return juce::JSON::toString(juce::var(message.get()), false, 20);
}

void openPage(const juce::String& sender, const juce::String& page, const juce::String& code, int typeLinkage,
              const juce::String& sourceLinkage) {
    // The counted pointer owns the object from the start, so it is freed when the last reference
    // goes and needs no delete.
    juce::DynamicObject::Ptr message(new juce::DynamicObject());
    message->setProperty("BY_COMPONENT_NAME", sender);
    message->setProperty("TO_COMPONENT_NAME", mainComponentName);
    message->setProperty("FunctionNo", 201);
    message->setProperty("Page", page);
    message->setProperty("Code", code);
    message->setProperty("TypeLinkage", typeLinkage);
    message->setProperty("SourceLinkage", sourceLinkage);
    CComponentMgr::getInstance()->postMessage(componentMessageText(message));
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

void openKlinePageWithParam(const juce::String& sender, const juce::String& code, int period, int typeLinkage,
                            const juce::String& sourceLinkage) {
    // The request has no property for the period, so it travels inside the code text: code "ABC"
    // with period 5 becomes "ABC|5".
    openKlinePage(sender, code + "|" + juce::String(period), typeLinkage, sourceLinkage);
}

// Address and title are passed raw: the JSON writer escapes quotes and backslashes in them, and
// escaping them beforehand would do it twice.
void openWebPage(const juce::String& sender, const juce::String& page, const juce::String& address,
                 const juce::String& title) {
    juce::DynamicObject::Ptr message(new juce::DynamicObject());
    message->setProperty("BY_COMPONENT_NAME", sender);
    message->setProperty("TO_COMPONENT_NAME", mainComponentName);
    // The number tells this request from openPage's 201, as both go to the same component.
    message->setProperty("FunctionNo", 202);
    message->setProperty("Page", page);
    message->setProperty("URL", address);
    message->setProperty("PageTitle", title);
    CComponentMgr::getInstance()->postMessage(componentMessageText(message));
}

void openBlankWebPage(const juce::String& sender, const juce::String& address, const juce::String& title) {
    openWebPage(sender, "web_blank.json", address, title);
}
