/*
 * Draws and drives the side pieces of the manager window: the two-tab header, a panel that slides
 * between two places, and the note display. The header does not store which tab is current but
 * asks its listener, and keeps only the two text colours, which change with hovering and clicking.
 * The sliding panel records the state it is heading for, so repeated requests have no effect.
 */
#include "formula_editor/manager/manager_panels.h"

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"
#include "formula_editor/widgets/skin_scroll_bars.h"

namespace {

const juce::Colour kLine(169, 176, 196);
const juce::Colour kSelectedTab(34, 137, 231);
const juce::Colour kOtherTabText(58, 72, 109);
const juce::Colour kHoverTabText(0xff169dff);
const juce::Colour kNoteBackground(244, 247, 255);

}  // namespace

CHeadLabel::CHeadLabel() : tab0Text(juce::Colours::white), tab1Text(kOtherTabText) {}

void CHeadLabel::resized() { firstTab = {0, 0, tabWidth, getHeight()}; }

void CHeadLabel::setTabTextColours(juce::Colour first, juce::Colour second) {
    // Mouse moves arrive constantly, so unchanged colours return here and cause no repaint.
    if (first == tab0Text && second == tab1Text)
        return;
    tab0Text = first;
    tab1Text = second;
    repaint();
}

void CHeadLabel::restoreTabTextColours() {
    // Without a listener the first tab is taken as the current one.
    const bool firstCurrent = listener == nullptr || listener->getCurrentTab() == 0;
    setTabTextColours(firstCurrent ? juce::Colours::white : kOtherTabText,
                      firstCurrent ? kOtherTabText : juce::Colours::white);
}

// Only the tab that is not current gets the hover colour. With tab 0 current, moving over tab 1
// colours its text, and moving back over tab 0 returns it to the normal colour. Right of both tabs
// the resting colours are restored.
void CHeadLabel::mouseMove(const juce::MouseEvent& event) {
    if (listener == nullptr)
        return;
    const int current = listener->getCurrentTab();
    if (event.x < tabWidth) {
        if (current == 1)
            setTabTextColours(kHoverTabText, tab1Text);
        else if (current == 0)
            setTabTextColours(tab0Text, kOtherTabText);
    } else if (event.x < 2 * tabWidth) {
        if (current == 1)
            setTabTextColours(kOtherTabText, tab1Text);
        else if (current == 0)
            setTabTextColours(tab0Text, kHoverTabText);
    } else {
        restoreTabTextColours();
    }
}

void CHeadLabel::mouseExit(const juce::MouseEvent&) {
    restoreTabTextColours();
    repaint();
}

// The place of release decides, and a click on the current tab does nothing. The listener is told
// first, because paint asks it which tab to highlight.
void CHeadLabel::mouseUp(const juce::MouseEvent& event) {
    if (listener == nullptr)
        return;
    const auto position = event.getPosition();
    if (getTabArea(0).contains(position)) {
        if (listener->getCurrentTab() != 0) {
            listener->tabChanged(0);
            tab0Text = juce::Colours::white;
            tab1Text = kOtherTabText;
            repaint();
        }
    } else if (getTabArea(1).contains(position) && listener->getCurrentTab() != 1) {
        listener->tabChanged(1);
        tab0Text = kOtherTabText;
        tab1Text = juce::Colours::white;
        repaint();
    }
}

void CHeadLabel::paint(juce::Graphics& g) {
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::editorPanelBackground));
    g.setColour(kLine);
    g.drawRect(0, h - 1, w, 1, 1);
    g.setFont(16.0f);
    // One pixel taller than the component, so the frame's lower edge falls outside and the line
    // drawn above serves as the bottom.
    g.drawRect(0, 0, 2 * tabWidth, h + 1, 1);
    const int current = listener != nullptr ? listener->getCurrentTab() : -1;
    // Without a valid current tab, only the background and lines are drawn, with no tab texts.
    if (current != 0 && current != 1)
        return;
    g.setColour(kSelectedTab);
    g.fillRect(getTabArea(current));
    g.setColour(tab0Text);
    g.drawText(utf8(u8"全部"), getTabArea(0), juce::Justification::centred, true);
    g.setColour(tab1Text);
    g.drawText(utf8(u8"常用"), getTabArea(1), juce::Justification::centred, true);
}

void CAnimactionComponent::slideTo(juce::Rectangle<int> bounds) {
    target = bounds;
    setVisible(true);
    // Animates the component itself, not a proxy image, to full opacity. The two zero speeds make
    // it start from rest and slow to a stop.
    animator.animateComponent(this, bounds, 1.0f, slideMilliseconds, false, 0.0, 0.0);
}

void CAnimactionComponent::slideIn(juce::Rectangle<int> bounds) {
    if (shown)
        return;
    // The flag changes when the slide starts, not when it ends, so slideOut can turn a panel
    // around halfway. While it is set, another slideIn is ignored even with different bounds.
    shown = true;
    slideTo(bounds);
}

void CAnimactionComponent::slideOut() {
    if (!shown)
        return;
    shown = false;
    // The panel slides back to homeBounds and is not hidden here.
    slideTo(homeBounds);
}

NoteComponent::NoteComponent() : scrollLookAndFeel(makeSkinScrollBarLookAndFeel()) {
    title.setFont(title.getFont().withHeight(17.0f).boldened());
    title.setJustificationType(juce::Justification::topLeft);
    title.setColour(juce::Label::textColourId, juce::Colour(51, 51, 51));
    title.setColour(juce::Label::backgroundColourId, kNoteBackground);
    title.setText(utf8(u8"用法注释"), juce::dontSendNotification);
    addAndMakeVisible(title);

    noteText.setFont(16.0f);
    noteText.setMultiLine(true, true);
    noteText.setReadOnly(true);
    noteText.setScrollBarThickness(13);
    noteText.setLookAndFeel(scrollLookAndFeel.get());
    noteText.setColour(juce::TextEditor::textColourId, juce::Colour(68, 68, 68));
    noteText.setColour(juce::TextEditor::backgroundColourId, kNoteBackground);
    // Zero alpha makes the outline invisible, with or without focus.
    noteText.setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00ffffff));
    noteText.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00ffffff));
    addAndMakeVisible(noteText);
}

// The editor must let go of the look-and-feel before scrollLookAndFeel is destroyed, since it
// holds no ownership of it.
NoteComponent::~NoteComponent() { noteText.setLookAndFeel(nullptr); }

void NoteComponent::setNoteText(const juce::String& text) { noteText.setText(text, false); }

void NoteComponent::resized() {
    title.setBounds(21, 10, getWidth() - 21, 18);
    // The text fills what is left below the title: the title ends at 28, so in a height of 200 the
    // text starts at 38 and is 162 high.
    noteText.setBounds(7, title.getBottom() + 10, getWidth() - 7, getHeight() - title.getBottom() - 10);
}

void NoteComponent::paint(juce::Graphics& g) {
    g.fillAll(kNoteBackground);
    g.setColour(juce::Colour(58, 72, 109));
    // A small marker bar left of the title, 14 pixels high and inset by 2 to sit centred on the
    // title's 18.
    g.fillRect(title.getX() - 7, title.getY() + 2, 5, 14);
    g.setColour(kLine);
    g.drawRect(0, 0, 1, getHeight(), 1);
}

void CKeepOutComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(kLine);
    // The same left border as NoteComponent draws, here on white.
    g.drawRect(0, 0, 1, getHeight(), 1);
}
