/*
 * Fills and saves a store, opens managers on it, and walks their trees to find, select or list
 * items. SetUp must have run before open and readBack, which use its store and the file it saved.
 * The tree walks start at the root of the current tab, so an item of another tab is not found.
 */
#include "manager_fixture.h"

namespace {

formula::FormulaPtr addFormula(formula::CFormulaMgr& store, int type, const char* name, const char* group,
                               bool system, bool common, const char* note = "") {
    auto f = addStoredFormula(store, type, name, type == 0 ? "M:MA(CLOSE,5);" : "X:C>O;", note);
    f->setGroupName(gbk(group));
    f->setSystem(system);
    f->setCommon(common);
    return f;
}

}  // namespace

void ManagerTest::SetUp() {
    EditorTest::SetUp();
    store = makeStore();
    fill(*store);
    // A fatal failure here keeps the test body from running on a store that was not written.
    ASSERT_TRUE(store->saveFormula()) << store->lastError();
}

void ManagerTest::fill(formula::CFormulaMgr& store) {
    for (const char* group : {u8"趋势型", u8"均线型", u8"空组", u8"系统组"})
        store.addGroup(gbk(group), 0);
    store.addGroup(gbk(u8"条件组"), 1);
    addFormula(store, 0, "MA", u8"均线型", true, true, u8"均线的用法");
    addFormula(store, 0, u8"我的均线", u8"均线型", false, false, u8"我自己的均线");
    addFormula(store, 0, "MACD", u8"系统组", true, false);
    addFormula(store, 0, "TREND", u8"趋势型", false, true);
    addFormula(store, 1, u8"选股一", u8"条件组", false, false);
    // This group and that of the next two formulas are not added above; the formulas merely name
    // them.
    addFormula(store, 3, u8"彩K", u8"五彩K线", false, true);
    addFormula(store, 0, "HV_FUND", u8"Halvor指标", true, true);
    addFormula(store, 0, "HV_MOOD", u8"Halvor指标", true, false);
}

std::unique_ptr<CFormulaMainComponent> ManagerTest::open(bool picker, bool setCommonButton, formula::CFormulaMgr* on) {
    auto manager = std::make_unique<CFormulaMainComponent>(picker, setCommonButton, on != nullptr ? *on : *store);
    manager->setListener(&owner);
    manager->setSize(800, 650);
    deliverPostedMessages();
    return manager;
}

// Searches depth first and gives the first match, so a branch whose own text matches wins over the
// items below it. A branch without a match is closed again if it was closed before; on a match the
// early return leaves the path open.
CTreeViewItemMain* ManagerTest::find(CFormulaMainComponent& manager, const juce::String& text) {
    std::function<CTreeViewItemMain*(CTreeViewItemMain&)> search = [&](CTreeViewItemMain& item) -> CTreeViewItemMain* {
        const bool wasOpen = item.isOpen();
        item.setOpen(true);
        for (int i = 0; i < item.getNumSubItems(); ++i) {
            auto* sub = dynamic_cast<CTreeViewItemMain*>(item.getSubItem(i));
            if (sub->getText() == text)
                return sub;
            if (auto* found = search(*sub))
                return found;
        }
        // The root stays open even after a failed search.
        if (!wasOpen && &item != &manager.getRoot(manager.getCurrentTab()))
            item.setOpen(false);
        return nullptr;
    };
    return search(manager.getRoot(manager.getCurrentTab()));
}

CTreeViewItemMain* ManagerTest::select(CFormulaMainComponent& manager, const juce::String& text) {
    auto* item = find(manager, text);
    if (item != nullptr)
        item->setSelected(true, true, juce::sendNotification);
    return item;
}

// A node A with the leaves B and C gives A[B,C]; a leaf gives its bare text.
juce::String ManagerTest::outline(const juce::ValueTree& node) {
    juce::String out = node.getProperty(formula_tree::text).toString();
    if (node.getNumChildren() == 0)
        return out;
    juce::StringArray children;
    for (const auto& child : node)
        children.add(outline(child));
    return out + "[" + children.joinIntoString(",") + "]";
}

juce::String ManagerTest::openItems(CFormulaMainComponent& manager) {
    juce::StringArray out;
    // Opens nothing itself. Depth starts at 1 below the root, so a branch A holding B, followed by
    // C, reads "1A 2B 1C".
    std::function<void(juce::TreeViewItem&, int)> walk = [&](juce::TreeViewItem& item, int depth) {
        for (int i = 0; i < item.getNumSubItems(); ++i) {
            auto* sub = dynamic_cast<CTreeViewItemMain*>(item.getSubItem(i));
            out.add(juce::String(depth) + sub->getText());
            walk(*sub, depth + 1);
        }
    };
    walk(manager.getRoot(manager.getCurrentTab()), 1);
    return out.joinIntoString(" ");
}

std::unique_ptr<formula::CFormulaMgr> ManagerTest::readBack() const {
    // A fresh store shows what reached the disk, not what the fixture's store still holds in
    // memory.
    auto reread = std::make_unique<formula::CFormulaMgr>(store->folder(), kTestFileConstant);
    EXPECT_TRUE(reread->loadFormulas(store->folder() / formula::CFormulaMgr::kCustomFile)) << reread->lastError();
    return reread;
}
