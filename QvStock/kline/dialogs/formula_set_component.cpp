/*
 * A dialog with one tab per indicator block and a scrolled parameter editor for the current one.
 * Selecting a tab runs from the tab bar through tabChanged, which finds the block by its name and
 * swaps in a matching editor. The editor reports edits to parametersChanged, which records the
 * formula's parameters and passes the news to the dialog's own listener. The block and row lists
 * belong to the caller and are used again on later tab changes, so they must outlive the dialog.
 */
#include "kline/dialogs/formula_set_component.h"

#include "look/dialogs/dialog_buttons.h"
#include "look/skin/colour_ids.h"
#include "kline/dialogs/parameter_archive.h"
#include "kline/indicator/formula_block.h"
#include "kline/indicator/gbk_display.h"
#include "look/text/utf8.h"

namespace {

// Both building the tabs and finding a tab's block use this text, so the two must keep sharing it.
// The block must not be null.
juce::String tabNameOf(CFormulaBlock* block) { return kline::fromGbk(block->getFormulaName()); }

}  // namespace

QvMenu::QvMenu() : juce::TabbedButtonBar(juce::TabbedButtonBar::TabsAtTop) {}

void QvMenu::currentTabChanged(int, const juce::String& name) {
    if (listener != nullptr)
        listener->tabChanged(name);
}

QvViewPort::QvViewPort() : juce::Viewport(juce::String()) {}

// Draws the left, bottom and right edges and leaves the top open towards the tabs. Painting after
// the children keeps the editor from covering the frame.
void QvViewPort::paintOverChildren(juce::Graphics& g) {
    const auto r = getLocalBounds().toFloat();
    juce::Path frame;
    frame.startNewSubPath(r.getTopLeft());
    frame.lineTo(r.getBottomLeft());
    frame.lineTo(r.getBottomRight());
    frame.lineTo(r.getTopRight());
    g.setColour(juce::Colour(0xFF404040));
    g.strokePath(frame, juce::PathStrokeType(1.0f));
}

FormulaSetComponent::FormulaSetComponent(std::vector<CFormulaBlock*>* blockList, std::vector<int>* rowList)
    : maRows(rowList), okButton(std::make_unique<CHvButton>(utf8("确 定"))),
      restoreButton(std::make_unique<CHvButton>(utf8("恢复默认值"))), viewport(std::make_unique<QvViewPort>()),
      hint(std::make_unique<juce::Label>()), blocks(blockList) {
    addAndMakeVisible(*okButton);
    okButton->addListener(this);
    dialog_buttons::makeDefault(*okButton);
    okButton->setCornerSize(3);
    okButton->setFont(juce::Font(16.0f, juce::Font::plain));

    const juce::Colour light(0xFFFAFAFA);
    addAndMakeVisible(*restoreButton);
    restoreButton->addListener(this);
    restoreButton->setColour(colour_ids::buttonBackground, light);
    restoreButton->setColour(colour_ids::buttonBackgroundOver, light.withAlpha(0.7f));
    restoreButton->setColour(colour_ids::buttonTextOn, juce::Colour(0xFF333333));
    restoreButton->setColour(colour_ids::buttonText, juce::Colour(0xFF333333));
    restoreButton->setColour(colour_ids::buttonFrame, juce::Colour(0xFFA0A0A0));
    restoreButton->setColour(colour_ids::buttonFrameOn, juce::Colour(0xFFA0A0A0));
    restoreButton->setCornerSize(3);
    restoreButton->setFont(juce::Font(16.0f, juce::Font::plain));

    addAndMakeVisible(*viewport);
    viewport->setScrollBarThickness(13);
    viewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF9C9FA9));
    viewport->getHorizontalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF9C9FA9));

    addAndMakeVisible(menu);
    // The listener is set before the tabs are added: the bar selects its first tab as soon as that
    // is added, and the resulting tabChanged call opens the first block's editor. Set later, the
    // dialog would start with an empty viewport.
    menu.setListener(this);
    if (blocks != nullptr)
        for (auto* block : *blocks)
            if (block != nullptr)
                menu.addTab(tabNameOf(block), juce::Colours::white, -1);

    addAndMakeVisible(*hint);
    hint->setFont(juce::Font(16.0f));
    hint->setColour(juce::Label::textColourId, juce::Colour(0xFFA0A7B9));
    hint->setText(utf8("修改参数可立即查看效果"), juce::dontSendNotification);
    hint->setJustificationType(juce::Justification::centredLeft);

    setSize(400, 420);
}

// The viewport does not own the editor, so it lets go of it before the members are destroyed.
// Clearing the menu's listener keeps tab changes during teardown from reaching this object.
FormulaSetComponent::~FormulaSetComponent() {
    viewport->setViewedComponent(nullptr, false);
    menu.setListener(nullptr);
}

void FormulaSetComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    // A list holding nothing but null entries is not empty, so it shows neither tabs nor this
    // message.
    if (blocks == nullptr || blocks->empty()) {
        g.setColour(juce::Colours::black);
        g.setFont(juce::Font(18.0f));
        g.drawText(utf8("抱歉！没有技术指标。"), viewport->getBounds(), juce::Justification::centred);
    }
}

void FormulaSetComponent::resized() {
    // The order of the cuts matters, as each takes from what the last one left. At 400 by 420 the
    // margin leaves y 20 to 400: tabs 20 to 50, buttons 374 to 400, hint 344 to 374 and the
    // viewport the 294 pixels between.
    auto r = getLocalBounds().reduced(20);
    menu.setBounds(r.removeFromTop(30));
    auto buttons = r.removeFromBottom(26);
    restoreButton->setBounds(buttons.removeFromLeft(100));
    okButton->setBounds(buttons.removeFromRight(70));
    hint->setBounds(r.removeFromBottom(30));
    viewport->setBounds(r);
}

void FormulaSetComponent::tabChanged(const juce::String& name) {
    if (blocks == nullptr)
        return;
    // The first block with the tab's name is used, so of two blocks with equal names the earlier
    // one is edited.
    for (auto* block : *blocks) {
        if (block == nullptr || tabNameOf(block) != name)
            continue;
        const auto* f = block->getData() != nullptr ? block->getData()->getFormula().get() : nullptr;
        // The name alone does not decide: a formula called MA that MaLine does not suit, or a
        // block without a formula, gets the general editor.
        if (name == "MA" && f != nullptr && MaLine::suits(*f))
            editor = std::make_shared<MaLine>(block, maRows);
        else
            editor = std::make_shared<AverageLine>(block);
        editor->init();
        editor->setListener(this);
        viewport->setViewedComponent(nullptr, false);
        // False leaves ownership with the shared pointer; with true the viewport would delete the
        // editor as well.
        viewport->setViewedComponent(editor.get(), false);
        return;
    }
}

// The parameters are remembered before the listener is told, so they are already recorded when it
// reacts. A block without data or formula skips the recording, but the listener still hears of it.
void FormulaSetComponent::parametersChanged(CFormulaBlock* block) {
    if (block != nullptr && block->getData() != nullptr && block->getData()->getFormula() != nullptr)
        parameter_archive::remember(*block->getData()->getFormula());
    if (listener != nullptr)
        listener->parametersChanged(block);
}

void FormulaSetComponent::buttonClicked(juce::Button* button) {
    if (button == okButton.get()) {
        // Ends the modal state of the enclosing window with result 1; outside a DocumentWindow the
        // button does nothing. Edits have already been reported by then, so there is nothing to
        // apply here.
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->exitModalState(1);
    } else if (button == restoreButton.get() && editor != nullptr) {
        editor->restoreDefaults();
    }
}
