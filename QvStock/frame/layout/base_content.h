// The page layout container. A page is a JSON layout (a file in the folder "Page"); the page
// container builds it into a tree of panes. A pane is either a split into two child panes, side
// by side or stacked, or a leaf that holds one content component created by type name
// (ContentFactory). The tree gives each content its registered name, its properties, its
// per-user settings, its linkage subscriptions and its first security; it keeps the page's
// active pane (the one that receives the keyboard), lets a side of a split be collapsed with a
// small button whose state is kept per user, and passes page-wide requests down to every content
// component.
//
// Layout keys of a node: "CONTENTNAME", "WIDTH", "HIGHT", "RESIZEBAR" (0 side by side, 1
// stacked), "WIDTHPERCENT", "HIGHTPERCENT", "RESIZEDCOMPONENT" (0 proportional, 1 first child
// fixed, 2 second child fixed), "EXTENDBUTTONTYPE" (0 none; 1 and 2 hide the top or bottom of a
// stacked split, 3 and 4 the left or right of a side-by-side split), "FOCUSKEYBOARD", "Archive"
// (the content's properties; its "ArchiveName" names the pane's per-user record),
// "FIRSTCOMPONENT" and "SECONDCOMPONENT" (a split needs both), and on leaves "LINKAGE",
// "DefaultCode", "Offset", "PageKeySpace".
// Message thread only.
#pragma once

#include <cfloat>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "look/desktop/menu_keys.h"

class BaseContent : public juce::Component,
                    public BaseComponent::Listener,
                    public juce::Button::Listener,
                    public MenuByKeys {
public:
    // Width of a collapse button beside a side-by-side split, and the height of the strip it
    // lies in between stacked children.
    static constexpr int collapseButtonBreadth = 10;
    static constexpr int collapseButtonLength = 80;
    // Room left for the splitter between two children.
    static constexpr int splitterThickness = 2;

    // An empty pane, 600 x 400.
    BaseContent();
    // Stores the per-user record, clears the active pane, then deletes the children.
    ~BaseContent() override;

    // Builds the tree below this pane from the node. The page request's code (a web page's
    // address) replaces each leaf's "DefaultCode"; block is the request's block path (a web
    // page's title); a type linkage of -1 counts as none. Each content component created gets a
    // first security linkage message once the page is built, on the message thread.
    virtual void loadLayout(const juce::var& node, const juce::String& code, const juce::String& block,
                            int typeLinkage, const juce::String& sourceLinkage);
    virtual juce::String getContentName() const { return contentName; }

    // Makes this pane the one that receives the keyboard.
    void activate();
    // The pane that receives the keyboard; null when none.
    static BaseContent* getActivePane() noexcept;
    // Hands the key to the content of the active pane, when it lies in this tree.
    bool dispatchKey(const juce::KeyPress& key);
    // The right-click menu of the pane's own content, which has the pane's keys.
    bool openMenuByKeys() override;

    // The first content of the tree marked "mainModule", first child before second; null when none.
    BaseComponent* findMainModule() const;
    // Page-wide requests, handed to every content component of the tree.
    void refreshAll();
    void tellConnectionReopened();
    void notifyDataReloaded();
    bool previewFormula(const formula::FormulaPtr& formula);
    // The view states of the tree's contents (BaseComponent::viewState) by registered name; void
    // when none keeps one. restoreViewStates hands each content of the tree its own.
    juce::var collectViewStates() const;
    void restoreViewStates(const juce::var& states);

    // The display state and minimized height of this pane's own content; 0 without one.
    int getLeafDisplayState() const;
    int getLeafMinimizedHeight() const;

    void resized() override;
    void paint(juce::Graphics&) override;
    // Shows or hides the whole tree below the pane as well.
    void setVisible(bool shouldBeVisible) override;
    void minimisationStateChanged(bool isNowMinimised) override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button*) override;

    void showContent(bool show) override;
    void contentChanged() override;
    // Activates this pane.
    void contentPressed() override;

private:
    // What a collapse button of each type hides.
    enum CollapseType { noCollapse = 0, hideTop = 1, hideBottom = 2, hideLeft = 3, hideRight = 4 };

    void readPerUserRecord(const juce::var& archive);
    void storePerUserRecord() const;
    void createCollapseButton();
    void loadSplit(const juce::var& node, const juce::String& code, const juce::String& block, int typeLinkage,
                   const juce::String& sourceLinkage);
    void loadLeaf(const juce::var& node, const juce::String& code, const juce::String& block, int typeLinkage,
                  const juce::String& sourceLinkage);
    void subscribeLinkage(const juce::var& linkage);
    void postFirstLinkage(const juce::var& node, const juce::String& code, int typeLinkage,
                          const juce::String& sourceLinkage) const;

    void layOutSideBySide(juce::Rectangle<int> bounds);
    void layOutStacked(juce::Rectangle<int> bounds);
    void updateCollapseButtonImages();

    BaseContent* parentPane() const;
    void toggleCollapse(int axis);
    void setCollapsed(int side);

    template <typename Visit>
    void forEachContent(Visit&& visit) const;

    std::unique_ptr<juce::ResizableEdgeComponent> resizeBar;
    juce::ComponentBoundsConstrainer heightConstrainer;
    std::unique_ptr<BaseContent> first, second;
    std::unique_ptr<BaseComponent> content;
    // The content's type follows the window's minimisation.
    bool contentFollowsMinimisation = false;
    BaseContent* collapsedOwner = nullptr;
    juce::String contentName;
    juce::String archiveName;
    float widthPercent = FLT_MAX;
    float heightPercent = FLT_MAX;
    bool focusFlag = false;
    bool collapsed = false;
    int orientation = -1;
    int sizeMode = 0;
    int fixedWidth = -1;
    int fixedHeight = -1;
    std::unique_ptr<juce::ImageButton> extendButton;
    bool extended = true;
    int extendButtonType = noCollapse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaseContent)
};
