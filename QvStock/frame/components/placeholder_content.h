// Stands in a page for a content type whose subsystem is not there yet: a framed panel in the
// page background that says, in the program's words, which part of the page is not open yet
// ("分时走势 — 暂未开放"). It is registered under the layout's name like the content it stands
// for, so messages to that name arrive (and are ignored).
#pragma once

#include "frame/components/base_component.h"

class PlaceholderContent : public BaseComponent {
public:
    PlaceholderContent(const juce::String& name, const juce::String& typeName);

    const juce::String& getTypeName() const noexcept { return typeName; }
    // The text the panel shows.
    const juce::String& getShownText() const noexcept { return shownText; }

    // What a user reads for a part of the program that is not open yet: its name as the
    // program calls it (a general "此功能" for a content type without one), then "— 暂未开放".
    static juce::String notOpenText(const juce::String& typeName);

    void paint(juce::Graphics&) override;

private:
    const juce::String typeName;
    const juce::String shownText;
};
