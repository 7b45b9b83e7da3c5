// The small parts of the formula manager around its trees: the tab header "全部" / "常用", the
// note panel that slides in with a formula's usage notes, and the strip at the right edge that
// covers the waiting panels. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "formula_editor/widgets/custom_text_editor.h"

class CHeadLabel : public juce::Label {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        virtual int getCurrentTab() = 0;
        virtual void tabChanged(int tab) = 0;
    };
    static constexpr int tabWidth = 100;

    CHeadLabel();

    // Set before the header shows: painting and the mouse ask it for the current tab.
    void setListener(CListener* newListener) noexcept { listener = newListener; }
    void setTrees(juce::TreeView* tree0, juce::TreeView* tree1) noexcept { trees = {tree0, tree1}; }

    juce::Colour getTabTextColour(int tab) const { return tab == 0 ? tab0Text : tab1Text; }
    juce::Rectangle<int> getTabArea(int tab) const { return tab == 0 ? firstTab : firstTab.translated(tabWidth, 0); }

    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void setTabTextColours(juce::Colour first, juce::Colour second);
    void restoreTabTextColours();

    juce::Rectangle<int> firstTab;
    CListener* listener = nullptr;
    std::pair<juce::TreeView*, juce::TreeView*> trees{nullptr, nullptr};
    juce::Colour tab0Text, tab1Text;
};

// A panel that slides between its home bounds and the bounds it is shown at.
class CAnimactionComponent : public juce::Component {
public:
    static constexpr int slideMilliseconds = 1000;

    // Shows the panel and slides it to the bounds; nothing while shown.
    void slideIn(juce::Rectangle<int> bounds);
    // Slides back to the home bounds; nothing while not shown.
    void slideOut();
    bool isShown() const noexcept { return shown; }

    void setHomeBounds(juce::Rectangle<int> bounds) noexcept { homeBounds = bounds; }
    juce::Rectangle<int> getHomeBounds() const noexcept { return homeBounds; }
    // The bounds the panel is sliding to, or stands at.
    juce::Rectangle<int> getTargetBounds() const noexcept { return target; }

private:
    void slideTo(juce::Rectangle<int> bounds);

    juce::ComponentAnimator animator;
    juce::Rectangle<int> homeBounds, target;
    bool shown = false;
};

// "用法注释" over the selected formula's note.
class NoteComponent : public CAnimactionComponent {
public:
    NoteComponent();
    ~NoteComponent() override;

    // Replaces the note without notification.
    void setNoteText(const juce::String& text);
    juce::String getNoteText() const { return noteText.getText(); }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    juce::Label title;
    CCustomTextEditor noteText;
    std::unique_ptr<juce::LookAndFeel> scrollLookAndFeel;
};

// The white strip that continues the content frame's right border over the waiting panels.
class CKeepOutComponent : public juce::Component {
public:
    void setTrees(juce::TreeView* tree0, juce::TreeView* tree1) noexcept { trees = {tree0, tree1}; }
    void paint(juce::Graphics&) override;

private:
    std::pair<juce::TreeView*, juce::TreeView*> trees{nullptr, nullptr};
};
