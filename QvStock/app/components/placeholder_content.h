// Stands in a page for a content type whose subsystem is not there yet: a framed panel in the
// page background that shows the type name. It is registered under the layout's name like the
// content it stands for, so messages to that name arrive (and are ignored).
#pragma once

#include "app/components/base_component.h"

class PlaceholderContent : public BaseComponent {
public:
    PlaceholderContent(const juce::String& name, const juce::String& typeName);

    const juce::String& getTypeName() const noexcept { return typeName; }

    void paint(juce::Graphics&) override;

private:
    const juce::String typeName;
};
