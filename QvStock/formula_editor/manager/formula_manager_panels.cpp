/*
 * Lays out and paints the manager and moves between its two tabs. resized derives contentArea,
 * which painting and the note panel then use, so it must have run before them. Tree and note share
 * that area: showNote narrows the current tab's tree and slides the panel in beside it, and
 * hideNote gives the tree its full width back. tabChanged swaps trees, panels and buttons, then
 * replays the new tab's selection through itemSelected.
 */
#include "formula_editor/manager/formula_manager.h"

#include "formula_editor/text/gbk_bridge.h"
#include "look/text/utf8.h"

using formula::CFormula;

namespace {

const juce::Colour kManagerFrame(169, 176, 196);

}  // namespace

void CFormulaMainComponent::resized() {
    const int w = getWidth(), h = getHeight();
    header.setBounds(20, 20, w - 40, 30);
    searchBox.setBounds(header.getRight() - 199, header.getY() + 3, 195, 24);
    const int buttonHeight = getButton(newButton) != nullptr ? getButton(newButton)->getHeight() : 30;
    // For 800 x 654 the header ends at y 50 and the area is 760 wide and 554 high (654 - 30 - 30 -
    // 40), down to 604. The trees sit 1 px inside it, and the button row starts at 613.
    contentArea = {header.getX(), header.getBottom(), w - 40, h - header.getHeight() - buttonHeight - 40};
    for (auto& tree : trees)
        tree->setBounds(contentArea.reduced(1));
    if (getSelectedFormula() != nullptr && getNotePanel(currentTab).isShown())
        getTree(currentTab).setSize((contentArea.getWidth() / 5) * 2 + 10, getTree(currentTab).getHeight());

    const int top = trees[0]->getBottom() + 10;
    auto* newB = getButton(newButton);
    auto* modifyB = getButton(modifyButton);
    auto* deleteB = getButton(deleteButton);
    auto* commonB = getButton(commonButton);
    auto* previewB = getButton(previewButton);
    if (newB != nullptr)
        newB->setTopLeftPosition(trees[0]->getX(), top);
    if (modifyB != nullptr && newB != nullptr)
        modifyB->setBounds(newB->getBounds().translated(newB->getWidth() + 10, 0));
    if (deleteB != nullptr && modifyB != nullptr)
        deleteB->setBounds(modifyB->getBounds().translated(modifyB->getWidth() + 10, 0));
    if (commonB != nullptr) {
        // At a width of 800 the manager has this button at x 570 and "预览图效" at 680. The picker
        // puts "确 定" and "取 消" at those places, so with the flag the button goes to the left edge.
        if (setCommonButton)
            commonB->setTopLeftPosition(20, top);
        else
            commonB->setTopLeftPosition(w - 2 * commonB->getWidth() - 30, deleteB != nullptr ? deleteB->getY() : top);
    }
    if (previewB != nullptr && commonB != nullptr)
        previewB->setBounds(commonB->getBounds().translated(commonB->getWidth() + 10, 0));
    if (auto* cancelB = getButton(cancelButton))
        cancelB->setTopLeftPosition(w - cancelB->getWidth() - 20, top);
    if (auto* okB = getButton(okButton))
        okB->setTopLeftPosition(w - 2 * okB->getWidth() - 30, top);

    // A panel rests from the content's right edge on: at width 800 it starts at x 780 and is 445
    // wide, so 20 px of it reach into the window, where the cover strip lies from x 779.
    const auto home = juce::Rectangle<int>(w - 20, contentArea.getY() + 1,
                                           contentArea.getWidth() - (contentArea.getWidth() / 5) * 2 - 11,
                                           contentArea.getHeight() - 2);
    for (auto* panel : {&note0, &note1}) {
        panel->setHomeBounds(home);
        if (!panel->isShown())
            panel->setBounds(home);
    }
    coverStrip.setBounds(w - 21, contentArea.getY() + 1, 21, contentArea.getHeight() - 2);
}

void CFormulaMainComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colours::white);
    g.setColour(kManagerFrame);
    g.drawRect(contentArea.getX(), contentArea.getY() - 1, contentArea.getWidth(), contentArea.getHeight() + 1, 1);
    g.setFont(16.0f);
    // tabChanged hides the common tree when there are no common formulas, which leaves room for
    // this picture and its message.
    const auto& noCommon = images[3];
    if (currentTab != commonTab || hasCommonFormulas() || !noCommon.isValid())
        return;
    const int ix = (getWidth() - noCommon.getWidth()) / 2, iy = (getHeight() - noCommon.getHeight()) / 2;
    g.drawImageAt(noCommon, ix, iy);
    g.setColour(juce::Colours::black);
    g.drawText(utf8(u8"无常用公式，请添加！"), ix > 30 ? ix - 20 : 0, iy + noCommon.getHeight() + 5,
               noCommon.getWidth() + 60, 20, juce::Justification::centred, true);
}

juce::Image* CFormulaMainComponent::getTreeImage(int kind) {
    // Skips index 3, the picture paint uses for an empty common tab, so kind 3 gives the pen at 4.
    const int index[] = {0, 1, 2, 4};
    if (kind < 0 || kind > 3)
        return nullptr;
    auto& image = images[static_cast<size_t>(index[kind])];
    return image.isValid() ? &image : nullptr;
}

void CFormulaMainComponent::showNote(const CFormula& f) {
    auto& panel = getNotePanel(currentTab);
    auto& tree = getTree(currentTab);
    const int w = contentArea.getWidth();
    tree.setSize((w / 5) * 2 + 10, tree.getHeight());
    panel.setNoteText(formula_text::fromGbk(f.getNote()));
    panel.slideIn({contentArea.getX() + (w / 5) * 2 + 10, contentArea.getY() + 1, w - (w / 5) * 2 - 11,
                   contentArea.getHeight() - 2});
    coverStrip.toFront(false);
}

void CFormulaMainComponent::hideNote() {
    getNotePanel(currentTab).slideOut();
    getTree(currentTab).setBounds(contentArea.reduced(1));
}

void CFormulaMainComponent::tabChanged(int tab) {
    currentTab = tab;
    searchBox.clearSearchText();
    if (tab == allTab) {
        trees[0]->setVisible(true);
        note0.setVisible(true);
        trees[1]->setVisible(false);
        note1.slideOut();
        note1.setVisible(false);
        for (int id : {newButton, modifyButton, deleteButton})
            if (auto* button = getButton(id))
                button->setVisible(true);
    } else {
        // Rebuilt at each switch to this tab, as common marks may have changed in the other one
        // meanwhile. The full width then undoes any narrowing by an earlier note.
        rebuildCommonTree();
        trees[1]->setBounds(contentArea.reduced(1));
        trees[1]->setVisible(hasCommonFormulas());
        note1.slideOut();
        note1.setVisible(false);
        trees[0]->setVisible(false);
        note0.setVisible(false);
        for (int id : {newButton, modifyButton, deleteButton})
            if (auto* button = getButton(id))
                button->setVisible(false);
    }
    // The buttons still reflect the tab just left. currentTab was set first, so this finds the new
    // tab's own item.
    if (auto* item = getSelectedItem())
        itemSelected(item->getLevel());
    else
        disableActionButtons();
    repaint();
}
