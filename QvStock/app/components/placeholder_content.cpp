/*
 * Lets the base class paint first, then draws a thin frame and the centred type name over it.
 */
#include "app/components/placeholder_content.h"

#include "app/skin/colour_ids.h"

PlaceholderContent::PlaceholderContent(const juce::String& name, const juce::String& type)
    : BaseComponent(name), typeName(type) {}

void PlaceholderContent::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    const auto area = getLocalBounds().reduced(1);
    g.setColour(findColour(colour_ids::shellPanelBackground));
    g.drawRect(area, 1);
    g.setColour(findColour(colour_ids::shellPanelText));
    g.setFont(juce::Font(16.0f));
    // The text stays 5 pixels from the component's edge (1 outside the frame, 4 inside) and may
    // take two lines.
    g.drawFittedText(typeName, area.reduced(4), juce::Justification::centred, 2);
}
