/*
 * Builds a page from a nested layout description as a tree of panes: a node with two sub-nodes
 * becomes a split with two child panes, any other node a leaf that can hold one content component.
 * loadLayout reads the node's settings, makes the collapse button and reads the saved state before
 * it builds children, because these decide which side starts hidden. Page-wide requests walk down
 * to the contents in the leaves. A collapse instead climbs from a child pane to the split with the
 * matching axis. All panes share one pointer to the active pane, which key dispatch looks for.
 */
#include "frame/layout/base_content.h"

#include "look/images/stored_image.h"
#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/content_factory.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/colour_ids.h"
#include "look/skin/look_and_feel_base.h"

namespace {

BaseContent* activePane = nullptr;

// Values of RESIZEBAR. With another value the pane gets no resize bar and resized places no child
// panes.
constexpr int sideBySide = 0;
constexpr int stacked = 1;
// Values of RESIZEDCOMPONENT: the first pane gets a share of the space, or one of the two panes
// has a fixed size and the other takes the rest.
constexpr int proportional = 0;
constexpr int firstFixed = 1;
constexpr int secondFixed = 2;

bool isPresent(const juce::var& value) { return !value.isVoid(); }

juce::String nodeTextOf(const juce::var& node, const char* key) {
    return node.getProperty(key, juce::String()).toString();
}

// Changes the object that the var refers to, which other vars may share, so loadLeaf clones before
// calling it. A var that holds no object is left alone.
void setIfObject(juce::var& object, const char* key, const juce::var& value) {
    if (auto* properties = object.getDynamicObject())
        properties->setProperty(key, value);
}

}  // namespace

BaseContent::BaseContent() {
    heightConstrainer.setMinimumHeight(50);
    heightConstrainer.setMaximumHeight(10000);
    // Opaque promises JUCE that the whole area gets painted, which the fill in paint does.
    setOpaque(true);
    setSize(600, 400);
    setFocusContainerType(FocusContainerType::focusContainer);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

BaseContent::~BaseContent() {
    // Must come before the button is released, since a pane without a button stores nothing.
    storePerUserRecord();
    activePane = nullptr;
    // The bar was built on the first pane, so it goes before that pane does.
    resizeBar.reset();
    first.reset();
    second.reset();
    content.reset();
    extendButton.reset();
}

BaseContent* BaseContent::getActivePane() noexcept { return activePane; }

// ---- Loading ------------------------------------------------------------------------------

void BaseContent::loadLayout(const juce::var& node, const juce::String& code, const juce::String& block,
                             int typeLinkage, const juce::String& sourceLinkage) {
    contentName = nodeTextOf(node, "CONTENTNAME");
    fixedWidth = static_cast<int>(node.getProperty("WIDTH", 0));
    fixedHeight = static_cast<int>(node.getProperty("HIGHT", 0));
    orientation = static_cast<int>(node.getProperty("RESIZEBAR", 0));
    // Used as a fraction of the whole: 0.25 in a pane 1000 wide gives the first pane 250.
    widthPercent = static_cast<float>(node.getProperty("WIDTHPERCENT", 0.0));
    heightPercent = static_cast<float>(node.getProperty("HIGHTPERCENT", 0.0));
    sizeMode = static_cast<int>(node.getProperty("RESIZEDCOMPONENT", 0));

    extendButtonType = static_cast<int>(node.getProperty("EXTENDBUTTONTYPE", 0));
    createCollapseButton();

    focusFlag = static_cast<bool>(node.getProperty("FOCUSKEYBOARD", false));
    if (focusFlag) {
        // JUCE expects a component to be on screen when it grabs the focus. A pane that is not
        // showing yet still becomes the active one. Child panes load later, so a marked child
        // replaces its marked parent.
        if (isShowing())
            grabKeyboardFocus();
        activePane = this;
    }

    const auto archive = node.getProperty("Archive", {});
    if (archive.isObject()) {
        archiveName = nodeTextOf(archive, "ArchiveName");
        readPerUserRecord(archive);
    }

    if (isPresent(node.getProperty("FIRSTCOMPONENT", {})) && isPresent(node.getProperty("SECONDCOMPONENT", {})))
        loadSplit(node, code, block, typeLinkage, sourceLinkage);
    else
        loadLeaf(node, code, block, typeLinkage, sourceLinkage);
}

void BaseContent::readPerUserRecord(const juce::var& archive) {
    juce::var record;
    if (archiveName.isNotEmpty())
        CustomMgr::getInstance()->getArchive(archiveName, record);
    // The user's own record wins, and the layout's archive is the fallback. Where neither names a
    // state, the pane starts extended.
    if (record.isVoid())
        record = archive;
    if (record.isObject())
        extended = static_cast<bool>(record.getProperty("extendButton", true));
}

void BaseContent::storePerUserRecord() const {
    // Only a collapse button changes the record; a pane without one leaves the name to the
    // content, which may keep its own settings under the same archive name.
    if (archiveName.isEmpty() || extendButton == nullptr)
        return;
    // The var made below takes a counted reference to this object, so it is not deleted here.
    auto* record = new juce::DynamicObject();
    record->setProperty("extendButton", extended);
    CustomMgr::getInstance()->setArchive(archiveName, juce::var(record));
}

void BaseContent::createCollapseButton() {
    if (extendButtonType < hideTop || extendButtonType > hideRight)
        return;
    extendButton = std::make_unique<juce::ImageButton>();
    addAndMakeVisible(*extendButton);
    // The button is created before the child panes, which would otherwise be stacked above it and
    // cover it.
    extendButton->setAlwaysOnTop(true);
    extendButton->addListener(this);
    extendButton->setWantsKeyboardFocus(false);
}

void BaseContent::loadSplit(const juce::var& node, const juce::String& code, const juce::String& block,
                            int typeLinkage, const juce::String& sourceLinkage) {
    first = std::make_unique<BaseContent>();
    second = std::make_unique<BaseContent>();
    // hideLeft acts on the first pane and hideRight on the second, the same sides that a click on
    // the button hides.
    const bool hideFirst = extendButtonType == hideLeft && !extended;
    const bool hideSecond = extendButtonType == hideRight && !extended;
    addChildComponent(*first);
    first->Component::setVisible(!hideFirst);
    addChildComponent(*second);
    second->Component::setVisible(!hideSecond);
    if (hideFirst || hideSecond) {
        // Marks the split as already collapsed, so that the first click opens it rather than
        // hiding a pane again.
        collapsedOwner = this;
        collapsed = true;
    }

    if (orientation == sideBySide || orientation == stacked) {
        const auto edge = orientation == stacked ? juce::ResizableEdgeComponent::bottomEdge
                                                 : juce::ResizableEdgeComponent::rightEdge;
        resizeBar = std::make_unique<juce::ResizableEdgeComponent>(first.get(), &heightConstrainer, edge);
        addAndMakeVisible(*resizeBar);
        // The bar stays hidden but still takes up room: the layout tests whether it exists, not
        // whether it is visible.
        resizeBar->setVisible(false);
    }

    // The child panes are loaded after they have joined the tree, because loading tests isShowing,
    // which depends on the parents.
    first->loadLayout(node.getProperty("FIRSTCOMPONENT", {}), code, block, typeLinkage, sourceLinkage);
    second->loadLayout(node.getProperty("SECONDCOMPONENT", {}), code, block, typeLinkage, sourceLinkage);
}

void BaseContent::loadLeaf(const juce::var& node, const juce::String& code, const juce::String& block,
                           int typeLinkage, const juce::String& sourceLinkage) {
    // The content's properties: the layout's, with the page request's block and linkages. A
    // copy, so the caller's layout stays as it was.
    const bool hasArchive = isPresent(node.getProperty("Archive", {}));
    juce::var archive = node.getProperty("Archive", {}).clone();
    if (hasArchive) {
        setIfObject(archive, "defaultBlock", block);
        setIfObject(archive, "TypeLinkage", typeLinkage);
        setIfObject(archive, "SourceLinkage", sourceLinkage);
    }
    if (contentName.isEmpty())
        return;

    ContentRequest request{contentName, archive, code, block, typeLinkage, sourceLinkage};
    const auto& factory = ContentFactory::getInstance();
    if (hasArchive)
        factory.takePageLinkages(request);
    // The factory can change the request, so the code below reads the properties and the code from
    // it instead of from the parameters.
    content = factory.create(request);
    if (content == nullptr)
        return;
    const auto* type = factory.typeOf(contentName);
    contentFollowsMinimisation = type != nullptr && type->followsMinimisation;
    addAndMakeVisible(*content);
    // Set before the properties are applied, so that a content which reports a change while
    // applying them already has a listener.
    content->setListener(this);
    if (hasArchive)
        content->applyProperties(request.properties);
    // Subscriptions are in place before this leaf posts its first linkage.
    subscribeLinkage(node.getProperty("LINKAGE", {}));
    // A web page may have taken the code as its address: it is then no security.
    postFirstLinkage(node, request.code, typeLinkage, sourceLinkage);
}

void BaseContent::subscribeLinkage(const juce::var& linkage) {
    const auto* entries = linkage.getArray();
    if (entries == nullptr)
        return;
    for (const auto& entry : *entries) {
        if (!entry.isObject())
            continue;
        const int functionNo = static_cast<int>(entry.getProperty("funcno", 0));
        // Subscribes once for each pair of function number and sender name: one entry with two
        // senders makes two subscriptions. An entry without a sender list adds none.
        if (const auto* senders = entry.getProperty("byComponentName", {}).getArray())
            for (const auto& sender : *senders)
                content->subscribe(functionNo, sender.toString());
    }
}

void BaseContent::postFirstLinkage(const juce::var& node, const juce::String& code, int typeLinkage,
                                   const juce::String& sourceLinkage) const {
    auto defaultCode = node.getProperty("DefaultCode", {});
    if (code.isNotEmpty())
        defaultCode = code;
    // A void value means that there is neither a page code nor a DefaultCode key. A DefaultCode
    // that is present but empty still posts the message.
    if (!isPresent(defaultCode))
        return;

    CComponentMgr::getInstance()->postMessage(component_messages::firstLinkageText(
        contentName, defaultCode.toString(), node.getProperty("Offset", {}), node.getProperty("PageKeySpace", {}),
        typeLinkage, sourceLinkage));
}

// ---- Tree walks ---------------------------------------------------------------------------

template <typename Visit>
void BaseContent::forEachContent(Visit&& visit) const {
    // Visits depth first, the first pane before the second. A pane's own content counts only when
    // it has no child panes.
    if (first != nullptr)
        first->forEachContent(visit);
    if (second != nullptr)
        second->forEachContent(visit);
    if (first == nullptr && second == nullptr && content != nullptr)
        visit(*content);
}

void BaseContent::refreshAll() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachContent([](BaseComponent& c) { c.refresh(); });
}

void BaseContent::tellConnectionReopened() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachContent([](BaseComponent& c) { c.connectionReopened(); });
}

void BaseContent::notifyDataReloaded() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachContent([](BaseComponent& c) { c.onDataReloaded(); });
}

bool BaseContent::previewFormula(const formula::FormulaPtr& formula) {
    forEachContent([&formula](BaseComponent& c) { c.previewFormula(formula); });
    // True says that the formula was offered to the contents, not that one of them used it.
    return true;
}

juce::var BaseContent::collectViewStates() const {
    juce::DynamicObject::Ptr states = new juce::DynamicObject();
    forEachContent([&states](BaseComponent& c) {
        const auto state = c.viewState();
        // States are keyed by component name, so of two contents with the same name the later one
        // is kept, and both would get it back on restoring.
        if (!state.isVoid() && c.getComponentName().isNotEmpty())
            states->setProperty(c.getComponentName(), state);
    });
    // Void rather than an empty object when no content had a state; restoreViewStates ignores a
    // void value.
    return states->getProperties().isEmpty() ? juce::var() : juce::var(states.get());
}

void BaseContent::restoreViewStates(const juce::var& states) {
    if (!states.isObject())
        return;
    forEachContent([&states](BaseComponent& c) {
        const auto state = c.getComponentName().isNotEmpty() ? states.getProperty(c.getComponentName(), {}) : juce::var();
        if (!state.isVoid())
            c.restoreViewState(state);
    });
}

// Walks the tree itself instead of using forEachContent, because it stops at the first main module
// found. The pane keeps ownership of the result.
BaseComponent* BaseContent::findMainModule() const {
    if (first != nullptr || second != nullptr) {
        if (auto* found = first != nullptr ? first->findMainModule() : nullptr)
            return found;
        return second != nullptr ? second->findMainModule() : nullptr;
    }
    return content != nullptr && content->isMainModule() ? content.get() : nullptr;
}

int BaseContent::getLeafDisplayState() const { return content != nullptr ? content->getDisplayState() : 0; }

int BaseContent::getLeafMinimizedHeight() const { return content != nullptr ? content->getMinimizedHeight() : 0; }

// ---- Activation and keys ------------------------------------------------------------------

void BaseContent::activate() {
    // The pane that was active before keeps its own flag, so a set flag means marked in the layout
    // or activated at some time, not active now.
    focusFlag = true;
    if (activePane != nullptr)
        activePane->setWantsKeyboardFocus(false);
    activePane = this;
    if (isShowing())
        grabKeyboardFocus();
}

bool BaseContent::dispatchKey(const juce::KeyPress& key) {
    // The active pane's content gives the final answer, and no other pane is tried. When the
    // active pane lies outside this subtree, the result is false.
    if (this == activePane)
        return content != nullptr && content->keyPressed(key);
    return (first != nullptr && first->dispatchKey(key)) || (second != nullptr && second->dispatchKey(key));
}

bool BaseContent::openMenuByKeys() { return menu_keys::openIn(content.get()); }

// ---- Layout -------------------------------------------------------------------------------

void BaseContent::resized() {
    const auto bounds = getLocalBounds();
    // RESIZEBAR defaults to 0, so a leaf usually passes through the side-by-side layout too, which
    // is why that layout allows for missing child panes.
    if (orientation == sideBySide)
        layOutSideBySide(bounds);
    else if (orientation == stacked)
        layOutStacked(bounds);
    if (content != nullptr)
        content->setBounds(bounds);
}

void BaseContent::layOutSideBySide(juce::Rectangle<int> b) {
    const int height = b.getHeight();
    int requested = 0;
    // In a pane 1000 wide, a share of 0.25 asks for 250, while a second pane fixed at 300 leaves
    // 700 for the first.
    if (sizeMode == proportional)
        requested = static_cast<int>(static_cast<float>(b.getWidth()) * widthPercent);
    else if (sizeMode == firstFixed)
        requested = first != nullptr ? first->fixedWidth : 0;
    else if (sizeMode == secondFixed)
        requested = juce::jmax(0, b.getWidth() - (second != nullptr ? second->fixedWidth : 0));

    // A hidden first pane gets no width. With the second one hidden, the first takes everything
    // except the room for the bar.
    int given = 0;
    if (requested < 0 || first == nullptr || !first->isVisible())
        given = 0;
    else if (second != nullptr && second->isVisible())
        given = requested;
    else
        given = b.getWidth() - (resizeBar != nullptr ? splitterThickness : 0);

    const auto firstArea = b.removeFromLeft(given);
    if (first != nullptr)
        first->setBounds(firstArea);
    if (resizeBar != nullptr && b.getWidth() >= splitterThickness)
        resizeBar->setBounds(b.removeFromLeft(splitterThickness));

    if (extendButton != nullptr) {
        // This is the left edge of the second pane's area. With the left pane hidden it equals the
        // bar's thickness, so the inside position starts at 0. With the right pane hidden it is
        // the full width, so the outside position ends at the right edge. Both keep the button
        // within the pane.
        const int x = b.getX();
        const int top = (height - collapseButtonLength) / 2;
        juce::Rectangle<int> area(x, top, 0, collapseButtonLength);
        const auto outside = area.withX(x - collapseButtonBreadth).withWidth(collapseButtonBreadth);
        const auto inside = area.withX(x - splitterThickness).withWidth(collapseButtonBreadth);
        if (extendButtonType == hideLeft && first != nullptr)
            area = extended ? outside : inside;
        else if (extendButtonType == hideRight)
            area = extended ? inside : outside;
        extendButton->setBounds(area);
        updateCollapseButtonImages();
    }

    if (second != nullptr && second->isVisible())
        second->setBounds(b);
}

void BaseContent::layOutStacked(juce::Rectangle<int> b) {
    if (first == nullptr || second == nullptr)
        return;

    if (sizeMode == proportional) {
        if (first->isVisible()) {
            int firstHeight = b.getHeight();
            // A minimised second pane keeps just its minimised height: of 600 with 30 minimised,
            // the first gets 570, whatever the share. Otherwise a share of 0.7 gives it 420.
            if (second->isVisible())
                firstHeight = second->getLeafDisplayState() == BaseComponent::displayMinimized
                                  ? b.getHeight() - second->getLeafMinimizedHeight()
                                  : static_cast<int>(static_cast<float>(b.getHeight()) * heightPercent);
            else if (extendButton != nullptr)
                firstHeight = b.getHeight() - collapseButtonBreadth;
            else if (resizeBar != nullptr)
                firstHeight = b.getHeight() - splitterThickness;
            first->setBounds(b.removeFromTop(firstHeight));
        }
        if (extendButton != nullptr) {
            // With a collapse button, bar and button share one strip, as thick as the button.
            const auto strip = b.removeFromTop(collapseButtonBreadth);
            if (resizeBar != nullptr)
                resizeBar->setBounds(strip);
            extendButton->setBounds(strip.withX((b.getWidth() - collapseButtonLength) / 2)
                                        .withWidth(collapseButtonLength));
        } else if (resizeBar != nullptr) {
            resizeBar->setBounds(b.removeFromTop(splitterThickness));
        }
        if (second->isVisible())
            second->setBounds(b);
    } else if (sizeMode == firstFixed && first->fixedHeight < b.getHeight()) {
        // The fixed modes apply while the fixed height is smaller than the space. Otherwise both
        // panes keep their earlier bounds.
        first->setBounds(b.removeFromTop(first->fixedHeight));
        b.removeFromTop(splitterThickness);
        if (resizeBar != nullptr)
            resizeBar->setBounds(b.withHeight(splitterThickness));
        second->setBounds(b);
    } else if (sizeMode == secondFixed && second->fixedHeight < b.getHeight()) {
        second->setBounds(b.removeFromBottom(second->fixedHeight));
        b.removeFromBottom(splitterThickness);
        const auto bar = b.removeFromBottom(splitterThickness);
        if (resizeBar != nullptr)
            resizeBar->setBounds(bar);
        first->setBounds(b);
    }
}

void BaseContent::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::componentBackground)); }

void BaseContent::setVisible(bool shouldBeVisible) {
    // JUCE changes the flag of this component alone, so the calls below carry the change down to
    // the contents, which then have their own flag set.
    Component::setVisible(shouldBeVisible);
    if (first != nullptr)
        first->setVisible(shouldBeVisible);
    if (second != nullptr)
        second->setVisible(shouldBeVisible);
    if (first == nullptr && second == nullptr && content != nullptr)
        content->setVisible(shouldBeVisible);
}

void BaseContent::minimisationStateChanged(bool isNowMinimised) {
    if (first != nullptr)
        first->minimisationStateChanged(isNowMinimised);
    if (second != nullptr)
        second->minimisationStateChanged(isNowMinimised);
    // Contents are told only if their registered type asked for it when the leaf was loaded.
    if (first == nullptr && second == nullptr && content != nullptr && contentFollowsMinimisation)
        content->minimisationStateChanged(isNowMinimised);
}

void BaseContent::lookAndFeelChanged() {
    updateCollapseButtonImages();
    repaint();
}

// ---- Collapse button ----------------------------------------------------------------------

void BaseContent::updateCollapseButtonImages() {
    if (extendButton == nullptr || orientation != sideBySide)
        return;
    const auto* skin = dynamic_cast<const LookAndFeelBase*>(&getLookAndFeel());
    const juce::File folder(skin != nullptr ? skin->getResourceFolder() : juce::String());
    // The arrow points where the pane edge will move. For hideLeft it is left while extended and
    // right when collapsed; for hideRight it is the reverse.
    const bool pointsLeft = (extendButtonType == hideLeft) == extended;
    const char* const normal = pointsLeft ? "extend_btn_left.png" : "extend_btn_right.png";
    const char* const over = pointsLeft ? "extend_btn_left_hover.png" : "extend_btn_right_hover.png";
    const auto load = [&folder](const char* name) {
        return folder == juce::File() ? juce::Image() : stored_image::load(folder.getChildFile(name));
    };
    extendButton->setImages(false, true, true, load(normal), 1.0f, {}, load(over), 1.0f, {}, {}, 1.0f, {});
}

void BaseContent::buttonClicked(juce::Button* button) {
    if (button == nullptr || button != extendButton.get())
        return;
    extended = !extended;
    // The call goes to the pane that stays, because toggleCollapse hides the sibling of the pane
    // it is called on: hideLeft calls the second pane so that the first one disappears.
    switch (extendButtonType) {
        case hideTop:
            if (second != nullptr)
                second->toggleCollapse(stacked);
            break;
        case hideBottom:
            if (first != nullptr)
                first->toggleCollapse(stacked);
            break;
        case hideLeft:
            if (second != nullptr)
                second->toggleCollapse(sideBySide);
            break;
        case hideRight:
            if (first != nullptr)
                first->toggleCollapse(sideBySide);
            break;
        default:
            break;
    }
    updateCollapseButtonImages();
}

BaseContent* BaseContent::parentPane() const { return dynamic_cast<BaseContent*>(getParentComponent()); }

void BaseContent::toggleCollapse(int axis) {
    auto* parent = parentPane();
    if (parent == nullptr)
        return;
    // When the parent is already collapsed, the call reopens it, and neither the axis nor the
    // calling pane matters.
    if (parent->collapsed) {
        if (parent->collapsedOwner != nullptr)
            parent->collapsedOwner->setCollapsed(0);
        return;
    }
    // 1 means that this pane is the first and the second will be hidden; -1 means the reverse.
    const int side = parent->first.get() == this ? 1 : parent->second.get() == this ? -1 : 0;
    auto* split = parent;
    // Climbs to the nearest split with the wanted axis and does nothing if there is none. An axis
    // of -1 accepts the direct parent.
    while (split != nullptr && axis != -1 && split->orientation != axis)
        split = split->parentPane();
    if (split != nullptr)
        split->setCollapsed(side);
}

void BaseContent::setCollapsed(int side) {
    // An owner that is already set turns the call into a reopening, which ignores the side.
    if (collapsedOwner != nullptr) {
        collapsed = false;
        collapsedOwner = nullptr;
        if (first != nullptr)
            first->setVisible(true);
        if (second != nullptr)
            second->setVisible(true);
        // Hands the activity back to the child that had it, the first pane being preferred when
        // both are flagged.
        if (focusFlag) {
            if (first != nullptr && first->focusFlag)
                first->activate();
            else if (second != nullptr && second->focusFlag)
                second->activate();
        }
    } else {
        // The split takes over the activity before a child is hidden, so the active pane is not
        // one that has just disappeared.
        if ((first != nullptr && first->focusFlag) || (second != nullptr && second->focusFlag))
            activate();
        collapsedOwner = this;
        if (side == 1 && second != nullptr)
            second->setVisible(false);
        if (side == -1 && first != nullptr)
            first->setVisible(false);
        collapsed = true;
    }
    // The layout divides the space by which panes are visible, so it runs after the visibility has
    // changed.
    resized();
}

// ---- Content listener ---------------------------------------------------------------------

void BaseContent::showContent(bool show) {
    if (auto* parent = getParentComponent()) {
        // Visibility changes before the parent's layout, which then gives the freed space to the
        // other pane. Without a parent nothing changes at all.
        setVisible(show);
        parent->resized();
    }
}

void BaseContent::contentChanged() {
    // The parent divides the space between the two panes, and a content's minimised height can
    // change that division, so laying out this pane alone would not be enough.
    if (auto* parent = getParentComponent())
        parent->resized();
}

// A press in a content makes its pane the target of later keys.
void BaseContent::contentPressed() { activate(); }
