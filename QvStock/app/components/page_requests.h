// Page requests: component messages that ask the main content component ("MAINCOMPONENT") to
// show a page. Each builds its JSON text and hands it to the router; the page opens later, on
// the message thread. A page is named by its layout file name ("min.json", "kline.json" ...).
#pragma once

#include <juce_core/juce_core.h>

// FunctionNo 201: "BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "Page", "Code",
// "TypeLinkage", "SourceLinkage".
void openPage(const juce::String& sender, const juce::String& page, const juce::String& code, int typeLinkage,
              const juce::String& sourceLinkage);
// openPage with "min.json", "kline.json" and "f10.json".
void openMinutePage(const juce::String& sender, const juce::String& code, int typeLinkage,
                    const juce::String& sourceLinkage);
void openKlinePage(const juce::String& sender, const juce::String& code, int typeLinkage,
                   const juce::String& sourceLinkage);
void openF10Page(const juce::String& sender, const juce::String& code, int typeLinkage,
                 const juce::String& sourceLinkage);
// openKlinePage with the code text code + "|" + period (a K-line period index, in decimal).
void openKlinePageWithParam(const juce::String& sender, const juce::String& code, int period, int typeLinkage,
                            const juce::String& sourceLinkage);

// FunctionNo 202: "BY_COMPONENT_NAME", "TO_COMPONENT_NAME", "FunctionNo", "Page", "URL",
// "PageTitle".
void openWebPage(const juce::String& sender, const juce::String& page, const juce::String& address,
                 const juce::String& title);
// openWebPage with "web_blank.json".
void openBlankWebPage(const juce::String& sender, const juce::String& address, const juce::String& title);

// The JSON text of a component message built from its properties, in the order they were set.
juce::String componentMessageText(juce::DynamicObject::Ptr message);
