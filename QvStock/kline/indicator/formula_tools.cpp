/*
 * Runs a row of radio tabs beside a list of indicator names. The constructor reads the featured
 * formulas and combinations from the store and makes the tabs. A click on a tab arrives in
 * buttonClicked, which has fillList load the names and mark those the listener reports as shown. A
 * click on a list entry arrives in itemClicked and goes on to the listener or, for the video
 * entry, to a usage host among the parents. Tabs are recognised by their text, and syncSelection
 * brings the marks up to date when the shown indicators change elsewhere.
 */
#include "kline/indicator/formula_tools.h"

#include <algorithm>

#include "look/images/embedded_skin_images.h"
#include "look/skin/colour_ids.h"
#include "kline/indicator/skin_access.h"
#include "kline/indicator/formula_usage_host.h"
#include "kline/indicator/gbk_display.h"
#include "look/text/utf8.h"

namespace {

// Buttons with the same radio id under one parent switch each other off, so a sibling outside this
// row must not reuse it.
constexpr int groupRadioId = 34567;
constexpr int overlap = 6;
constexpr int videoImage = 28;
constexpr int videoOverImage = 27;

// These texts are both labels and keys: a tab is made with one and later compared with it. Each is
// built on first use, so it does not depend on the order of static construction.
const juce::String& defaultGroup() { static const juce::String s = utf8("默认"); return s; }
const juce::String& commonGroup() { static const juce::String s = utf8("常用"); return s; }
const juce::String& featuredGroup() { static const juce::String s = utf8("Halvor特色"); return s; }
const juce::String& combinationGroup() { static const juce::String s = utf8("组合"); return s; }
const juce::String& videoText() { static const juce::String s = utf8("指标视频"); return s; }

// The default group's list, the same whatever formulas exist.
const std::vector<juce::String>& defaultIndicators() {
    static const std::vector<juce::String> names = {"MACD", "KDJ", "RSI", "BOLL", "MA", "DMI", "BIAS",
                                                    "ARBR", "BBI", "OBV", "CCI", "TRIX", "VR"};
    return names;
}

}  // namespace

// ---- TrapezoidBtn ------------------------------------------------------------------------------

TrapezoidBtn::TrapezoidBtn(const juce::String& text) : juce::TextButton(text) { setFont(font); }

void TrapezoidBtn::setFont(const juce::Font& newFont) {
    font = newFont;
    // The painted text loses 6 pixels on the left and 14 on the right, so 10 of these 30 remain as
    // slack around it.
    idealWidth = font.getStringWidthFloat(getButtonText()) + 30.0f;
}

void TrapezoidBtn::setLast(bool last) {
    isLast = last;
    // The bounds have not changed, so the shapes must be rebuilt by hand.
    resized();
}

// Builds both outlines ahead of painting and hit testing. For a tab 100 wide and 30 high, the
// selected shape slants from (86, 0) to (100, 30), over the next tab, which starts at 94. The
// normal one turns straight down at (92, 15) and so stays clear of it.
void TrapezoidBtn::resized() {
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), right = b.getRight(), bottom = b.getBottom(), h = b.getHeight();
    selectedShape.clear();
    selectedShape.startNewSubPath(x, y);
    selectedShape.lineTo(right - 14, y);
    selectedShape.lineTo(right, bottom);
    selectedShape.lineTo(x, bottom);
    selectedShape.closeSubPath();
    // The last tab has no neighbour to make room for and keeps the full slant in both states.
    if (isLast) {
        normalShape = selectedShape;
        return;
    }
    normalShape.clear();
    normalShape.startNewSubPath(x, y);
    normalShape.lineTo(right - 14, y);
    normalShape.lineTo(right - 8, y + h / 2);
    normalShape.lineTo(right - 8, bottom);
    normalShape.lineTo(x, bottom);
    normalShape.closeSubPath();
}

void TrapezoidBtn::paintButton(juce::Graphics& g, bool isMouseOver, bool) {
    const bool on = getToggleState();
    g.setColour(kline::skinColour(on ? colour_ids::trapezoidBackgroundSelected : colour_ids::trapezoidBackground));
    g.fillPath(getShape());
    g.setColour(kline::skinColour(on ? colour_ids::trapezoidTextSelected
                           : isMouseOver ? colour_ids::trapezoidTextOver : colour_ids::trapezoidText));
    g.setFont(font);
    g.drawText(getButtonText(), getLocalBounds().withTrimmedRight(14).withTrimmedLeft(6), juce::Justification::centred,
               true);
}

bool TrapezoidBtn::insideShape(juce::Point<float> p) const {
    const juce::Path& shape = getShape();
    if (shape.contains(p))
        return true;
    // A point just off the outline still counts, within a tolerance of 1 pixel.
    juce::Point<float> nearest;
    shape.getNearestPoint(p, nearest);
    return nearest.getDistanceFrom(p) <= 1.0f;
}

void TrapezoidBtn::mouseDown(const juce::MouseEvent& e) {
    // Neighbouring tabs overlap as rectangles, so a press in the cut-away corner is not taken as
    // one on this tab. The answer is kept for mouseUp.
    pressedInside = insideShape(e.position);
    if (!pressedInside)
        return;
    toFront(true);
    juce::TextButton::mouseDown(e);
}

void TrapezoidBtn::mouseUp(const juce::MouseEvent& e) {
    if (!pressedInside)
        return;
    // Cleared before the base class runs, as its mouseUp can call the click listeners.
    pressedInside = false;
    juce::TextButton::mouseUp(e);
}

// ---- CK_FormulaTools ----------------------------------------------------------------------------

CK_FormulaTools::CK_FormulaTools(const formula::CFormulaMgr* formulaStore, int featuredKind)
    : store(formulaStore != nullptr ? formulaStore : formula::CFormulaMgr::getInstance()) {
    setWantsKeyboardFocus(false);
    store->getFeaturedFormulas(featuredKind, featuredFormulas);
    // Null entries go now, because later code dereferences these pointers without a check.
    featuredFormulas.erase(std::remove(featuredFormulas.begin(), featuredFormulas.end(), nullptr), featuredFormulas.end());
    // Only entries that head a group become combinations. Their names stay in GBK and are
    // converted wherever they are shown or compared.
    std::vector<formula::FeaturedIndicatorEntry> entries;
    store->getFeaturedEntries(featuredKind, entries);
    for (const auto& entry : entries)
        if (entry.groupHead)
            combinations.push_back(entry.name);

    // The order here fixes the indices selectGroup takes. A group without content gets no tab, so
    // combinations sit at 3 when there are featured formulas and at 2 when there are none.
    std::vector<juce::String> names = {defaultGroup(), commonGroup()};
    if (!featuredFormulas.empty())
        names.push_back(featuredGroup());
    if (!combinations.empty())
        names.push_back(combinationGroup());
    for (const auto& name : names) {
        auto button = std::make_unique<TrapezoidBtn>(name);
        button->setClickingTogglesState(true);
        button->setRadioGroupId(groupRadioId);
        button->setFont(juce::Font(18.0f, juce::Font::plain));
        button->setWantsKeyboardFocus(false);
        button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        button->addListener(this);
        addAndMakeVisible(*button);
        groupButtons.push_back(std::move(button));
    }
    // Known only after the loop; the first two tabs always exist, so back() is valid.
    groupButtons.back()->setLast(true);
    addAndMakeVisible(content);
    content.setListener(this);
}

CK_FormulaTools::~CK_FormulaTools() {
    for (auto& button : groupButtons)
        button->removeListener(this);
}

void CK_FormulaTools::resized() {
    int x = 0;
    for (std::size_t i = 0; i < groupButtons.size(); ++i) {
        const int width = static_cast<int>(groupButtons[i]->getIdealWidth());
        groupButtons[i]->setBounds(x, 0, width, getHeight());
        // Each tab starts 6 pixels before the previous one ends: widths of 80 and 90 give tabs at
        // 0 and 74, and the list begins at 164.
        x += width - overlap;
    }
    const int contentLeft = groupButtons.back()->getRight();
    content.setBounds(getLocalBounds().withTrimmedLeft(contentLeft));
}

void CK_FormulaTools::selectGroup(int index) {
    // An index out of range picks the nearest end, so -1 selects the first tab.
    auto& button = *groupButtons[static_cast<std::size_t>(std::clamp(index, 0, getGroupCount() - 1))];
    button.toFront(true);
    // triggerClick works asynchronously: the tab is not yet on, nor the list filled, when this
    // method returns.
    button.triggerClick();
}

int CK_FormulaTools::getSelectedGroupIndex() const {
    for (std::size_t i = 0; i < groupButtons.size(); ++i)
        if (groupButtons[i]->getToggleState())
            return static_cast<int>(i);
    // No selected tab also gives 0; selectedGroup tells the two cases apart by returning null.
    return 0;
}

TrapezoidBtn* CK_FormulaTools::selectedGroup() const {
    for (const auto& button : groupButtons)
        if (button->getToggleState())
            return button.get();
    return nullptr;
}

void CK_FormulaTools::refreshCommonGroup() {
    // The common formulas are read from the store on each fill, so filling again is enough to pick
    // up a change. Other tabs do not depend on them.
    if (auto* group = selectedGroup(); group != nullptr && group->getButtonText() == commonGroup())
        fillList(*group);
}

std::vector<juce::String> CK_FormulaTools::shownIndicators() const {
    std::vector<juce::String> shown;
    if (listener != nullptr)
        listener->getShownIndicators(shown);
    return shown;
}

juce::String CK_FormulaTools::matchingCombination(const std::vector<juce::String>& shown) const {
    // Without this exit an empty list would match a combination that has no members.
    if (shown.empty())
        return {};
    for (const auto& combination : combinations) {
        formula::FormulaList members;
        store->getFeaturedChildren(combination, members);
        // With equal sizes, finding every shown name among the members means the two sets agree,
        // in whatever order, as long as no name repeats.
        if (members.size() != shown.size())
            continue;
        const bool all = std::all_of(shown.begin(), shown.end(), [&](const juce::String& name) {
            return std::any_of(members.begin(), members.end(), [&](const formula::FormulaPtr& member) {
                return member != nullptr && kline::fromGbk(member->getName()) == name;
            });
        });
        // The first match in the store's order wins.
        if (all)
            return kline::fromGbk(combination);
    }
    return {};
}

void CK_FormulaTools::markShown(const juce::String& group) {
    const auto shown = shownIndicators();
    if (group == combinationGroup()) {
        const juce::String match = matchingCombination(shown);
        // A combination is marked only when it matches as a whole; otherwise the marks are
        // cleared.
        content.setSelectedFormulas(match.isEmpty() ? std::vector<juce::String>{} : std::vector<juce::String>{match});
    } else if (!shown.empty()) {
        // When nothing is shown the marks are left alone here, whereas syncSelection passes the
        // empty list on.
        content.setSelectedFormulas(shown);
    }
}

void CK_FormulaTools::fillList(const TrapezoidBtn& group) {
    const juce::String name = group.getButtonText();
    std::vector<juce::String> items;
    juce::String extra;
    juce::Image normal, over;
    const int style = kline::currentSkinStyle();
    if (name == defaultGroup()) {
        items = defaultIndicators();
        extra = utf8("更多指标");
    } else if (name == commonGroup()) {
        // Asked for anew each time, unlike the featured formulas and combinations, which are those
        // read at construction.
        formula::FormulaList common;
        store->getCommonFormulas(common);
        for (const auto& f : common)
            items.push_back(kline::fromGbk(f->getName()));
        extra = utf8("设置常用");
    } else {
        if (name == featuredGroup())
            for (const auto& f : featuredFormulas)
                items.push_back(kline::fromGbk(f->getName()));
        else
            for (const auto& c : combinations)
                items.push_back(kline::fromGbk(c));
        extra = videoText();
        normal = loadEmbeddedSkinImage(style, videoImage);
        over = loadEmbeddedSkinImage(style, videoOverImage);
    }
    content.setFormulaList(items, extra, normal, over);
    // The combinations are marked even without a listener: the shown list is then empty, nothing
    // matches and the marks are cleared.
    if (name == combinationGroup() || listener != nullptr)
        markShown(name);
}

void CK_FormulaTools::buttonClicked(juce::Button* button) {
    auto* group = dynamic_cast<TrapezoidBtn*>(button);
    // A tab that has just been switched off must not overwrite the list of the one now on.
    if (group != nullptr && group->getToggleState())
        fillList(*group);
}

void CK_FormulaTools::itemClicked(const juce::String& name) {
    if (name != videoText()) {
        if (listener == nullptr)
            return;
        // Tested by name whatever tab is selected, so a formula named like a combination is
        // treated as the combination.
        const bool isCombination = std::any_of(combinations.begin(), combinations.end(),
                                               [&](const std::string& c) { return kline::fromGbk(c) == name; });
        if (isCombination)
            listener->groupChosen(name);
        else
            listener->tabClicked(name, this);
        return;
    }
    const TrapezoidBtn* group = selectedGroup();
    // The host is looked up among the parents at the time of the click, so the video entry does
    // nothing unless this component sits inside one.
    auto* host = findParentComponentOfClass<FormulaUsageHost>();
    if (group == nullptr || host == nullptr)
        return;
    if (group->getButtonText() == combinationGroup() && !combinations.empty()) {
        // Combination names are kept in GBK, as the pinyin table reads them.
        const std::string& first = combinations.front();
        host->showFormulaUsage(kline::fromGbk(first), juce::String(formula::CFormulaMgr::getPinyinInitials(first)));
    } else if (group->getButtonText() == featuredGroup() && !featuredFormulas.empty()) {
        // The first formula stands for the whole group. It brings its own shortcut code, while a
        // combination's is worked out from its name.
        const auto& first = featuredFormulas.front();
        host->showFormulaUsage(kline::fromGbk(first->getName()), kline::fromGbk(first->getShortcutCode()));
    }
}

void CK_FormulaTools::syncSelection() {
    TrapezoidBtn* group = selectedGroup();
    if (group == nullptr)
        return;
    const juce::String name = group->getButtonText();
    if (name == commonGroup()) {
        // The group's members may have changed as well as the marks, so the list is refilled,
        // which also marks it if there is a listener.
        fillList(*group);
        return;
    }
    if (name == combinationGroup()) {
        const juce::String match = matchingCombination(shownIndicators());
        content.setSelectedFormulas(match.isEmpty() ? std::vector<juce::String>{} : std::vector<juce::String>{match});
        return;
    }
    content.setSelectedFormulas(shownIndicators());
}
