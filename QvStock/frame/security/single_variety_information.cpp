/*
 * Shows a stack of panels in a viewport and lets a tab bar switch the last one.
 * SingleVarietyInformation owns the panels, while the layer and the viewport hold plain pointers.
 * A linkage message sets currentCode, then followSecurity rebuilds the stack and the offered tabs
 * and calls showTab if the last panel no longer fits. showTab creates the content, swaps it in,
 * registers it and gives it the code. Tab indexes count the offered tabs, whereas shownContent and
 * combineContent count all of them; hiddenTabs is the difference.
 */
#include "frame/security/single_variety_information.h"

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/components/content_factory.h"
#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "look/widgets/tab_bar.h"

namespace {

// Content types a tab can show.
const char* const securityTabTypes[] = {component_names::minuteChart, component_names::ticksPanel, "PriceDetailLite",
                                       component_names::klineChart,  "FinancialView",            component_names::webPages};

bool isSecurityTabType(const juce::String& typeName) {
    for (const auto* type : securityTabTypes)
        if (typeName == type)
            return true;
    return false;
}

constexpr int scrollBarThickness = 13;

}  // namespace

// ---- LayerComponent -----------------------------------------------------------------------

void LayerComponent::setLayers(const std::vector<BaseComponent*>& panels) {
    if (panels.empty())
        return;
    // This detaches the panels without deleting them, since they belong to
    // SingleVarietyInformation. A panel left out of the new list stays alive and can come back
    // later.
    removeAllChildren();
    layers = panels;
    for (auto* panel : layers)
        addAndMakeVisible(panel);
    // Called directly because JUCE lays out by itself only when the size changes, and here it may
    // stay the same.
    resized();
}

void LayerComponent::replaceTopLayer(BaseComponent* panel) {
    if (panel == nullptr || layers.empty())
        return;
    removeChildComponent(layers.back());
    layers.back() = panel;
    addAndMakeVisible(panel);
    resized();
}

void LayerComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::LookAndFeel::getDefaultLookAndFeel().findColour(colour_ids::componentBackground));
}

int LayerComponent::neededHeight() const {
    // resized passes the same flag, so the heights summed here match those given there. Preferred
    // heights of 200, 150 and 100 need 450; in a height of 600 the last panel gets the remaining
    // 250.
    const bool twoPanels = layers.size() == 2;
    int height = 0;
    for (const auto* panel : layers)
        height += panel->getPreferredHeight(twoPanels);
    return height;
}

void LayerComponent::resized() {
    auto b = getLocalBounds();
    const bool twoPanels = layers.size() == 2;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (i + 1 == layers.size())
            layers[i]->setBounds(b);
        else
            layers[i]->setBounds(b.removeFromTop(layers[i]->getPreferredHeight(twoPanels)));
    }
}

// ---- SingleVarietyInformation -------------------------------------------------------------

SingleVarietyInformation::SingleVarietyInformation(const juce::String& name) : BaseComponent(name) {
    viewport = std::make_unique<juce::Viewport>();
    viewport->setScrollBarThickness(scrollBarThickness);
    viewport->setScrollBarsShown(true, false);
    addAndMakeVisible(*viewport);

    // The order matters: followSecurity leaves out the first panel for an index, and showTab
    // replaces the last.
    for (const auto* panelName :
         {component_names::orderBookPanel, component_names::quoteDetailsPanel, component_names::ticksPanel}) {
        ContentRequest request{panelName};
        if (auto panel = ContentFactory::getInstance().create(request))
            panels.push_back(std::move(panel));
    }

    layer = std::make_unique<LayerComponent>();
    std::vector<BaseComponent*> stack;
    for (auto& panel : panels)
        stack.push_back(panel.get());
    layer->setLayers(stack);
    viewport->setViewedComponent(layer.get(), false);
}

SingleVarietyInformation::~SingleVarietyInformation() {
    // Taken down from the outside in, so that each holder of a plain pointer goes before the
    // object it points to.
    viewport->setViewedComponent(nullptr, false);
    layer.reset();
    viewport.reset();
    panels.clear();
}

void SingleVarietyInformation::applyProperties(const juce::var& properties) {
    JUCE_ASSERT_MESSAGE_THREAD
    tabNames.clear();
    if (const auto* names = properties.getProperty("CombineName", {}).getArray())
        for (const auto& name : *names)
            tabNames.push_back(name.toString());
    shownTabNames = tabNames;
    // A deep copy, because showTab writes into the entries and the caller's properties must stay
    // as they are.
    combineContent = properties.getProperty("CombineContent", {}).clone();

    // The base class makes the tab bar, whose names come from getTabNames, so the lists are filled
    // before this call and selector is tested after it.
    BaseComponent::applyProperties(properties);
    if (selector != nullptr)
        selector->selectTab(0);
}

int SingleVarietyInformation::hiddenTabs() const {
    return static_cast<int>(tabNames.size() - shownTabNames.size());
}

void SingleVarietyInformation::showTab(int index) {
    JUCE_ASSERT_MESSAGE_THREAD
    const int contentIndex = index + hiddenTabs();
    const auto* entries = combineContent.getArray();
    if (index < 0 || contentIndex >= static_cast<int>(tabNames.size()) || panels.empty() || entries == nullptr ||
        contentIndex >= entries->size())
        return;
    auto element = entries->getReference(contentIndex);
    if (!element.isObject())
        return;

    // element is a copy of the var but shares its object with combineContent, so this changes the
    // stored entry as well.
    element.getDynamicObject()->setProperty("mainModule", false);
    const auto contentName = element.getProperty("ContentName", juce::String()).toString();
    const auto typeName = ContentFactory::typeNameOf(contentName);
    if (!isSecurityTabType(typeName))
        return;
    ContentRequest request{contentName, element};
    auto content = ContentFactory::getInstance().create(request);
    if (content == nullptr)
        return;
    content->applyProperties(element);

    // The layer has to let go of the old panel first, because the assignment below destroys it.
    layer->replaceTopLayer(content.get());
    panels.back() = std::move(content);
    shownContent = contentIndex;
    // The panel it replaced may have had the same name (the same tab chosen again): leaving the
    // router, it took the name along.
    CComponentMgr::getInstance()->registerComponent(panels.back()->getComponentName(), panels.back().get());

    // The new content has not seen the linkage messages received so far, so it gets the code here;
    // the code is empty until the first one arrives.
    panels.back()->setCode(currentCode);
    resized();
}

template <typename Visit>
void SingleVarietyInformation::forEachVisiblePanel(Visit&& visit) const {
    // A copy: a panel may change the stack while it is visited.
    const auto stack = layer->getLayers();
    // Panels outside the stack, such as the order book while an index is shown, are not visited
    // although they still exist.
    for (auto* panel : stack)
        if (panel->isVisible())
            visit(*panel);
}

void SingleVarietyInformation::refresh() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachVisiblePanel([](BaseComponent& panel) { panel.refresh(); });
}

void SingleVarietyInformation::connectionReopened() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachVisiblePanel([](BaseComponent& panel) { panel.connectionReopened(); });
}

void SingleVarietyInformation::onDataReloaded() {
    JUCE_ASSERT_MESSAGE_THREAD
    forEachVisiblePanel([](BaseComponent& panel) { panel.onDataReloaded(); });
}

void SingleVarietyInformation::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (getLastMessage(parsed) && component_messages::functionNoOf(parsed) == FunctionNo::securityLinkage) {
        currentCode = component_messages::Linkage::read(parsed).code;
        // An empty code is stored, but the stack and the tabs stay as they were.
        if (currentCode.isNotEmpty())
            followSecurity();
    }
    // The stack has been rebuilt by now, so an order book brought back by this very message
    // receives it too.
    forEachVisiblePanel([&message](BaseComponent& panel) { panel.handleMessage(message); });
}

void SingleVarietyInformation::followSecurity() {
    // A code the tables do not hold counts as no index and gets the full stack and all the tabs.
    const bool index = security_lookup::isIndex(currentCode);
    std::vector<BaseComponent*> stack;
    for (size_t i = index ? 1 : 0; i < panels.size(); ++i)
        stack.push_back(panels[i].get());
    layer->setLayers(stack);
    resized();

    if (selector == nullptr)
        return;
    // Read before the bar is reloaded with the new names. A position above 2 can lie beyond an
    // index's shorter bar (six names leave positions 0 to 2), so the first tab is switched on in
    // that case.
    const int remembered = selector->getSelectedIndex();
    // The smaller number keeps the start within the list: with two names, two are skipped and none
    // is offered.
    shownTabNames.assign(tabNames.begin() + (index ? juce::jmin<size_t>(tabsHiddenForIndex, tabNames.size()) : 0),
                         tabNames.end());
    selector->reloadTabs();
    if (remembered > 2)
        selector->setTabToggled(0, true);
    // The tabs of an index start at the fourth content: show the content of the tab shown now.
    const int shown = selector->getSelectedIndex();
    // When tab 0 showed content 0 and an index arrives, 0 + 3 differs from 0 and the fourth
    // content is loaded. When the numbers agree, the panel is kept and not built again.
    if (shown >= 0 && shown + hiddenTabs() != shownContent)
        showTab(shown);
}

// ---- Tab bar, keys and layout -------------------------------------------------------------

void SingleVarietyInformation::getTabNames(std::vector<juce::String>& names, juce::String& selectedName) {
    names = shownTabNames;
    // Without a bar, or with a selection outside the offered names, the first name is reported as
    // selected.
    const int selected = selector != nullptr ? selector->getSelectedIndex() : -1;
    if (selected >= 0 && selected < static_cast<int>(shownTabNames.size()))
        selectedName = shownTabNames[static_cast<size_t>(selected)];
    else
        selectedName = shownTabNames.empty() ? juce::String() : shownTabNames.front();
}

void SingleVarietyInformation::tabSelected(CTabBarComponent*, int index, juce::String) {
    if (index != -1)
        showTab(index);
}

bool SingleVarietyInformation::keyPressed(const juce::KeyPress& key) {
    // The result of goBack is passed on: false lets JUCE offer the key to the parent component.
    if (key == juce::KeyPress::escapeKey)
        return selector != nullptr && selector->goBack();
    return Component::keyPressed(key);
}

void SingleVarietyInformation::resized() {
    auto b = getLocalBounds();
    if (selector != nullptr)
        selector->setBounds(selector->getPosition() == CTabBarComponent::top ? b.removeFromTop(CTabBarComponent::barHeight)
                                                                             : b.removeFromBottom(CTabBarComponent::barHeight));
    viewport->setBounds(b);
    // Too low for the panels' rows: the stack keeps its height and scrolls.
    const int needed = layer->neededHeight();
    // The scroll bar's thickness comes off the width so that the bar does not cover the panels. In
    // an area of 300 by 500 with 640 needed, the layer becomes 287 by 640; otherwise it fills the
    // area and the last panel takes the spare height.
    if (needed > b.getHeight())
        layer->setSize(b.getWidth() - viewport->getScrollBarThickness(), needed);
    else
        layer->setSize(b.getWidth(), b.getHeight());
}
