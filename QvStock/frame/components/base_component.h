// The base of every content component of a page (quote lists, charts, detail panels, web
// pages, tabbed groups of these). It gives each of them:
//  - a registered name: the component enters the component-message router under it when it is
//    created and leaves when it is destroyed;
//  - component messages: JSON texts addressed by registered name, delivered on the message
//    thread (handleMessage parses them; getLastMessage hands the result to the subclass);
//  - linkage subscriptions: which function numbers it accepts from which senders, consulted
//    when a security linkage is broadcast;
//  - the operations that page containers call on whatever content they hold.
// Message thread only.
#pragma once

#include <memory>
#include <set>
#include <unordered_map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/tab_bar.h"
#include "look/widgets/tab_bar_listener.h"

namespace formula {
class CFormula;
// The formula engine's shared formula (formula/formula_store.h names it the same way).
using FormulaPtr = std::shared_ptr<CFormula>;
}  // namespace formula

class BaseComponent : public juce::Component, public juce::MessageListener, public TabBarListener {
public:
    // Implemented by the container that holds the component.
    class Listener {
    public:
        virtual ~Listener() = default;
        // The content asks to be shown or hidden, and its container to lay out again.
        virtual void showContent(bool show) {}
        // The content changed its display state; the container's parent lays out again.
        virtual void contentChanged() {}
        // A content inside the container was pressed: the container becomes the page's active pane.
        virtual void contentPressed() {}
    };

    // display state: the content shows only its header (a tab bar minimized over a stacked split).
    static constexpr int displayMinimized = 2;

    // Registers the component with the router under the name; opaque, no keyboard focus.
    explicit BaseComponent(const juce::String& name);
    // Leaves the router (under the name, whichever component it maps to by then).
    ~BaseComponent() override;

    const juce::String& getComponentName() const noexcept { return componentName; }
    bool isMainModule() const noexcept { return mainModule; }
    int getTypeLinkage() const noexcept { return typeLinkage; }
    const juce::String& getSourceLinkage() const noexcept { return sourceLinkage; }
    const juce::String& getArchiveName() const noexcept { return archiveName; }
    // The tab bar made for the property "SelectorPos"; null without one.
    CTabBarComponent* getSelector() const noexcept { return selector.get(); }

    void setListener(Listener* newListener) noexcept { listener = newListener; }
    Listener* getListener() const noexcept { return listener; }

    // Tells the nearest enclosing container (a Listener among the parents) that it was pressed, so
    // that the container becomes the active pane; contents nested in another content count too.
    void mouseDown(const juce::MouseEvent&) override;
    // Fills the component with the page background.
    void paint(juce::Graphics&) override;

    // Parses a CallsMessage's JSON text; other messages and empty texts leave nothing parsed.
    // Subclasses call this first, then getLastMessage.
    void handleMessage(const juce::Message&) override;
    // Copies the last parsed message; false when the last message did not parse.
    bool getLastMessage(juce::var& out) const;

    // Accept the function number from the sender (exact, case-sensitive names).
    void subscribe(int functionNo, const juce::String& sender);
    bool isSubscribed(int functionNo, const juce::String& sender) const;

    // Page-wide requests of the containers; each does nothing (or the stated default) here.
    // The page is asked to show its data again (refresh message, new login).
    virtual void refresh() {}
    // Reads the layout properties: "TypeLinkage", "SourceLinkage", "SelectorPos" (above 0 makes
    // the tab bar: 1 top, 2 bottom), "mainModule", "ArchiveName". Overrides call it too.
    virtual void applyProperties(const juce::var& properties);
    // Reads the component's own settings from CustomMgr under the archive name, with defaults.
    virtual void loadArchive(const juce::var& defaults) {}
    // Stores the component's settings under the archive name (from its destructor).
    virtual void saveArchive() {}
    // The data connection opened again. The data module has sent every live subscription again
    // on it itself, and each one's next reply is a whole picture that the models merge into what
    // they hold: only what no subscription brings (a one-shot answer that may have gone with the
    // connection) is asked for again here. A subscription is never cancelled and made again.
    virtual void connectionReopened() {}
    // The watch lists were loaded again (refresh message, new login).
    virtual void onDataReloaded() {}
    // A formula is previewed on the page; true in the base. The content may keep the formula.
    virtual bool previewFormula(const formula::FormulaPtr& formula) { return true; }
    // What the user chose on the component that a return to its page brings back (a list's
    // chosen row); void, in the base, for nothing. restoreViewState is handed what viewState gave,
    // once the page is built again.
    virtual juce::var viewState() const { return {}; }
    virtual void restoreViewState(const juce::var& state) {}
    // Shows the security.
    virtual void setCode(const juce::String& code) {}
    // The security the component shows, and its name; empty in the base.
    virtual juce::String getCode() { return {}; }
    virtual juce::String getSecurityName() { return {}; }
    virtual int getDisplayState() const { return displayState; }
    // Height as a panel of a stack; twoPanels when the stack holds exactly two.
    virtual int getPreferredHeight(bool twoPanels) const { return 20; }
    // Height when the display state is displayMinimized.
    virtual int getMinimizedHeight() const { return 0; }

protected:
    juce::String archiveName;
    bool mainModule = false;
    int displayState = 0;
    int typeLinkage = 0;
    juce::String sourceLinkage;
    std::unique_ptr<CTabBarComponent> selector;
    Listener* listener = nullptr;

private:
    const juce::String componentName;
    juce::var lastMessage;
    bool lastMessageParsed = false;
    std::unordered_map<int, std::set<juce::String>> subscriptions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BaseComponent)
};
