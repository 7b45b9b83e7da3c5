// The group chooser's pending changes and codes, the group-name filter, and the batch panel's
// selection, title and removals.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/security/security_lookup.h"
#include "quote_doubles.h"
#include "quotes/panels/batch_operation_panel.h"
#include "quotes/panels/choose_block_panel.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/store/my_stock_local_data.h"
#include "look/text/utf8.h"

namespace {

using namespace quote_doubles;

// The shared store on a cache in memory, a code table of three securities, and message boxes
// that are recorded instead of shown.
class Panels : public ::testing::Test {
protected:
    // The order matters: the cache, the account and the stored groups must be in place before
    // load(), which reads the groups kept under the account's name. The chooser is reloaded last
    // because it takes its names from the store.
    void SetUp() override {
        account.record.name = "bob";
        store = MyStockLocalData::getInstance();
        store->useCache(cache);
        store->setAccount(&account);
        cache.stored["bob"] = {{"__default", {row("SH600000", "浦发银行")}}, {utf8("关注").toStdString(), {row("SZ000001", "平安银行")}}};
        store->load();
        // Every message is answered with 1 at once, so no test waits for a user; the texts are
        // kept in the order they were shown.
        panel_dialogs::setMessageShower([this](const juce::String& text, int) {
            messages.add(text);
            return 1;
        });
        // A successful answer does not mean that the code exists: SH600001 gets SH600004 with a
        // result of 1. Callers have to compare the returned code with the one they asked for. The
        // known codes must stay in ascending order for this to work, and a code above SZ000001
        // gets 0.
        security_lookup::setCodeTableReader([](ObjInfo& out, const std::string& code, int) {
            // The first code not below the one asked, as the data module answers.
            for (const char* known : {"SH600000", "SH600004", "SZ000001"})
                if (code <= known) {
                    std::strcpy(out.Code, known);
                    std::strcpy(out.CNName, "名");
                    return 1;
                }
            return 0;
        });
        chooser = ChooseBlockPanel::getInstance();
        chooser->reload();
    }
    // The store outlives the fixture, while the cache and the account are its members and the
    // message lambda captures it. All of them must be detached here, before they are destroyed.
    void TearDown() override {
        security_lookup::setCodeTableReader({});
        panel_dialogs::setMessageShower({});
        store->setAccount(nullptr);
        store->useCache(WatchListCache::dataModule());
    }
    // A click as the button reports it to its listener, the panel it belongs to.
    static void click(juce::Button& button) {
        // The handler is called directly, so its effects are complete when click() returns. A
        // button whose parent is neither panel is silently ignored.
        if (auto* chooserPanel = dynamic_cast<ChooseBlockPanel*>(button.getParentComponent()))
            chooserPanel->buttonClicked(&button);
        else if (auto* batchPanel = dynamic_cast<BatchOperationPanel*>(button.getParentComponent()))
            batchPanel->buttonClicked(&button);
    }
    // Rows are 31 pixels high and the point lies 10 pixels into the row: row 1 is hit at y 41.
    void selectRow(int row) { chooser->selectRowAt({10, 31 * row + 10}); }

    MemoryCache cache;
    FixedAccount account;
    MyStockLocalData* store = nullptr;
    ChooseBlockPanel* chooser = nullptr;
    juce::StringArray messages;
};

TEST_F(Panels, NewGroupsWaitForOkAndCancelDropsThemButKeepsTheCodes) {
    EXPECT_EQ(chooser->getNames(), juce::StringArray(utf8("关注")));
    EXPECT_EQ(chooser->defaultNewName(), utf8("自选板1"));
    chooser->setCodes({"SH600000"});
    click(chooser->getNewButton());
    auto& label = chooser->getLabel(1);
    ASSERT_TRUE(label.isVisible());
    // Passing true discards the editor's contents, yet the new group must still be recorded as a
    // pending change under its default name.
    label.hideEditor(true);  // the default name left as it is
    ASSERT_EQ(chooser->getPendingChanges().size(), 1u);
    EXPECT_EQ(chooser->getPendingChanges()[0].name, utf8("自选板1"));
    EXPECT_FALSE(store->hasGroup(utf8("自选板1"))) << "created only on OK";

    click(chooser->getCancelButton());
    EXPECT_FALSE(store->hasGroup(utf8("自选板1")));
    EXPECT_EQ(chooser->getCodes(), juce::StringArray("SH600000")) << "the codes it was given stay";
    chooser->reload();
    EXPECT_TRUE(chooser->getPendingChanges().empty());
    selectRow(0);
    click(chooser->getOkButton());
    EXPECT_FALSE(store->hasGroup(utf8("自选板1")));
    // The added code goes behind the one the group already holds.
    EXPECT_EQ(store->getGroupCodesText(utf8("关注")), "SZ000001,SH600000") << "the next OK adds the codes";
    EXPECT_TRUE(chooser->getCodes().isEmpty());
}

TEST_F(Panels, OkAppliesTheChangesOnceAndAddsOnlyKnownCodes) {
    click(chooser->getNewButton());
    chooser->getLabel(1).hideEditor(true);
    // No row is selected in this part: OK puts the codes into the group just created.
    chooser->setCodes({"SH600000", "SH600001"});  // SH600001 is not in the code table
    click(chooser->getOkButton());
    EXPECT_TRUE(store->hasGroup(utf8("自选板1")));
    EXPECT_EQ(store->getGroupCodesText(utf8("自选板1")), "SH600000") << "the neighbour SH600004 is not added";

    // The changes went with that OK: an OK after it does not apply them again.
    chooser->reload();
    selectRow(0);
    click(chooser->getDeleteButton());
    ASSERT_EQ(chooser->getPendingChanges().size(), 1u);
    selectRow(0);
    click(chooser->getOkButton());
    EXPECT_FALSE(store->hasGroup(utf8("关注")));
    // The group is made again so that a removal still pending would be seen: the second OK would
    // delete it once more.
    store->addGroup(utf8("关注"));
    click(chooser->getOkButton());
    EXPECT_TRUE(store->hasGroup(utf8("关注"))) << "the removal is not applied twice";
    EXPECT_TRUE(chooser->getPendingChanges().empty());
}

TEST_F(Panels, NameProblemsAreTold) {
    // After the reload in SetUp no row is selected, so both buttons can only ask for a group.
    click(chooser->getRenameButton());
    click(chooser->getDeleteButton());
    EXPECT_EQ(messages, juce::StringArray(utf8("请选择板块"), utf8("请选择板块")));
    messages.clear();

    click(chooser->getNewButton());
    // The synchronous notification runs the panel's rename handling before the next line. The name
    // is then taken although its group is not in the store yet, so the check for duplicates must
    // cover pending names too.
    chooser->getLabel(1).setText(utf8("新组"), juce::sendNotificationSync);
    selectRow(0);
    chooser->getLabel(0).setText(utf8("新组"), juce::sendNotificationSync);
    EXPECT_EQ(messages, juce::StringArray(utf8("板块名称已存在！")));
    EXPECT_EQ(chooser->getLabel(0).getText(), utf8("关注")) << "the old name is shown again";

    // These eight and 关注 make nine; the default group does not count towards the limit.
    for (int i = 2; i <= 9; ++i)
        store->addGroup("g" + juce::String(i));
    chooser->reload();
    messages.clear();
    click(chooser->getNewButton());
    EXPECT_EQ(messages, juce::StringArray(utf8("最多只能创建9个组合，谢谢！")));
}

TEST(GroupNameFilter, FourCharactersWithoutSpacesOrCommas) {
    juce::TextEditor editor;
    CInputMyStockBlockFilter filter;
    // The space counts when the text is cut: the first four characters are 自选, a space and 股,
    // which leaves three.
    EXPECT_EQ(filter.filterNewText(editor, utf8("自选 股票组合")), utf8("自选股")) << "cut to four, then spaces go";
    editor.setText(utf8("一二三四"));
    EXPECT_EQ(filter.filterNewText(editor, "x"), "");
    // The editor has no filter of its own, so it keeps the comma. Two of the four places are
    // taken, "a,b" is cut to "a,", and the comma is then removed.
    editor.setText(utf8("一,"));
    EXPECT_EQ(filter.filterNewText(editor, "a,b"), "a") << "cut to the room left, then the comma goes";
}

TEST_F(Panels, BatchPanelSelectionTitleAndRemoval) {
    std::vector<juce::String> codes;
    // The codes run from SH610000 to SH610029. The reader answers each of them with SZ000001, so
    // none is a known security, but they can be ticked all the same.
    for (int i = 0; i < 30; ++i)
        codes.push_back("SH6" + juce::String(10000 + i).substring(0));
    auto* batch = BatchOperationPanel::getInstance();
    batch->setData(codes, "__default");
    EXPECT_EQ(batch->makeTitle(), utf8("代码批量操作[0/30]"));
    click(batch->getAllButton());
    EXPECT_EQ(batch->makeTitle(), utf8("代码批量操作[30/30]"));
    click(batch->getInvertButton());
    EXPECT_EQ(batch->makeTitle(), utf8("代码批量操作[0/30]"));

    // New data replaces the thirty rows. SH600001 tests the name look-up, since the reader offers
    // the name of its neighbour SH600004.
    batch->setData({"SH600000", "SH600001"}, "__default");
    EXPECT_EQ(batch->getRows()[0][1], utf8("名"));
    EXPECT_EQ(batch->getRows()[1][1], "") << "a code the tables do not hold has no name";
    batch->toggleRow(0);
    // Only the ticked row leaves both the group and the panel; the other one stays listed although
    // the group never held it.
    click(batch->getRemoveButton());
    EXPECT_EQ(store->getGroupCodesText("__default"), "");
    ASSERT_EQ(batch->getRows().size(), 1u);
    EXPECT_EQ(batch->getRows()[0][0], "SH600001");
    click(batch->getRemoveButton());
    EXPECT_EQ(batch->getRows().size(), 1u) << "nothing ticked, nothing changes";
}

}  // namespace
