/*
 * Makes the label when a text is first shown and reuses it for later texts until hide() destroys
 * it, so a pointer from shown() must not be kept beyond that.
 */
#include "look/widgets/chart_notice.h"

#include "look/text/utf8.h"

void ChartNotice::show(const juce::String& text) {
    if (label == nullptr) {
        label = std::make_unique<juce::Label>();
        label->setColour(juce::Label::backgroundColourId, juce::Colours::black);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        label->setFont(20.0f);
        label->setJustificationType(juce::Justification::centred);
        label->setAlwaysOnTop(true);
        chart.addAndMakeVisible(*label);
    }
    label->setText(text, juce::dontSendNotification);
    layOut();
}

void ChartNotice::showAskedAgain() { show(utf8("抱歉,行情数据请求超时,正在重新请求")); }

// Does nothing without a label, so the chart can call it at every resize.
void ChartNotice::layOut() {
    if (label != nullptr)
        label->setBounds(chart.getLocalBounds());
}
