// The function catalogue: its categories from the engine's table, the order of the rows under
// each sort, the search over names, and inserting the chosen function.
#include "editor_test_support.h"

#include "formula_editor/catalogue/insert_function_component.h"

namespace {

// The test object is itself the dialog's listener, so a function inserted through the dialog ends
// up in its own list.
class CatalogueTest : public EditorTest, public CInsertFunctionComponent::InsertFunctionComponentListener {
protected:
    void insertFunction(const juce::String& name) override { inserted.push_back(name); }

    // Copies the names in the order of the model's rows, so the sort tests can check the order
    // directly.
    std::vector<juce::String> namesShown(CInsertFunctionComponent& catalogue) {
        std::vector<juce::String> names;
        for (const auto& entry : catalogue.getFunctionModel().getEntries())
            names.push_back(entry.name);
        return names;
    }

    std::vector<juce::String> inserted;
};

TEST_F(CatalogueTest, CategoriesComeInTableOrderAndTextsFromTheTable) {
    CInsertFunctionComponent catalogue;
    std::vector<juce::String> names;
    for (const auto& category : catalogue.getCatalogue())
        names.push_back(category.name);
    // The engine's table holds its rows category by category, so they appear in the order of
    // their ids; 易理函数 (15) has no function.
    const char* const expected[] = {u8"行情函数", u8"动态行情", u8"财务数据", u8"扩展数据", u8"时间函数",
                                    u8"引用函数", u8"逻辑函数", u8"数学函数", u8"统计函数", u8"期权函数",
                                    u8"指标函数", u8"常数函数", u8"字符串函数", u8"协方差函数", u8"绘图函数",
                                    u8"解盘函数", u8"其他函数", u8"系统参数", u8"线型描述", u8"控制语句"};
    // Stops on a wrong count, since the loop below indexes the expected names by the size of the
    // other list.
    ASSERT_EQ(names.size(), std::size(expected));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], utf8(expected[i]));
    EXPECT_EQ(getFunctionCategoryName(15), utf8(u8"易理函数"));
    // The 20 names and the empty category 15 fill the ids 1 to 21, so 0 and 22 are the nearest ids
    // outside the range and give dashes.
    EXPECT_EQ(getFunctionCategoryName(0), "----");
    EXPECT_EQ(getFunctionCategoryName(22), "----");

    const auto& quotes = catalogue.getCatalogue().front().entries;
    EXPECT_EQ(quotes.front().name, "OPEN");
    EXPECT_EQ(quotes.front().alias, "O");
    EXPECT_EQ(quotes.front().title, utf8(u8"开盘价"));
    EXPECT_TRUE(quotes.front().help.startsWith(utf8(u8"取得该周期开盘价。")));
    const auto amount = std::find_if(quotes.begin(), quotes.end(), [](const FunctionEntry& e) { return e.name == "AMOUNT"; });
    ASSERT_NE(amount, quotes.end());
    // A function without a short name shows three dashes rather than an empty text.
    EXPECT_EQ(amount->alias, "---");
}

TEST_F(CatalogueTest, OpensOnTheFirstCategorySortedByNameAscending) {
    CInsertFunctionComponent catalogue;
    catalogue.setSize(800, 650);
    deliverPostedMessages();  // the header's first sort notification
    EXPECT_EQ(catalogue.getCategoryList().getSelectedRow(), 0);
    EXPECT_TRUE(catalogue.isNameSortColumn());
    EXPECT_TRUE(catalogue.isNameAscending());
    auto names = namesShown(catalogue);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(catalogue.getFunctionTable().getSelectedRow(), 0);
    // The box gives its text back with bare line feeds, so the carriage returns of the table's
    // help are dropped before comparing.
    EXPECT_EQ(catalogue.getHelpBox().getText(), catalogue.getFunctionModel().getHelp(0).replace("\r\n", "\n"));
    // Without this check an empty box beside an empty help text would pass.
    EXPECT_TRUE(catalogue.getHelpBox().getText().isNotEmpty());
}

// The direction passed to sortChanged is true in each call, yet the order changes, because each
// column keeps a direction of its own. Names start ascending, so the first click gives descending
// and the second ascending. The first click on the titles gives ascending, and coming back to the
// names turns them to descending from where they were left.
TEST_F(CatalogueTest, EachColumnClickFlipsThatColumnsOwnDirection) {
    CInsertFunctionComponent catalogue;
    // Lets the header's own first notification pass, so the clicks below are counted from the
    // ascending start.
    deliverPostedMessages();
    const auto byName = [&](bool ascending) {
        auto names = namesShown(catalogue);
        return ascending ? std::is_sorted(names.begin(), names.end())
                         : std::is_sorted(names.rbegin(), names.rend());
    };
    catalogue.sortChanged(1, true);
    EXPECT_TRUE(byName(false));
    catalogue.sortChanged(1, true);
    EXPECT_TRUE(byName(true));
    catalogue.sortChanged(2, true);
    EXPECT_FALSE(catalogue.isNameSortColumn());
    // Titles are ordered by their sort key, not by their characters, so the keys are compared.
    std::vector<std::string> keys;
    for (const auto& entry : catalogue.getFunctionModel().getEntries())
        keys.push_back(titleSortKey(entry.title));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "titles ascending by pinyin initials";
    // The initial K of the first title comes before the Z of the second.
    EXPECT_LT(titleSortKey(utf8(u8"开盘价")), titleSortKey(utf8(u8"最高价")));
    catalogue.sortChanged(1, true);
    EXPECT_TRUE(byName(false)) << "the name column turns from ascending to descending";
    EXPECT_EQ(catalogue.getFunctionTable().getSelectedRow(), 0);
}

TEST_F(CatalogueTest, HeaderMarksTheSortColumnAndTheHoveredOne) {
    CInsertFunctionComponent catalogue;
    catalogue.setSize(800, 650);
    deliverPostedMessages();
    auto& header = catalogue.getFunctionTable().getHeader();
    const juce::Colour blue(34, 137, 231), dark(58, 72, 109);
    const auto columnImage = [&](int columnId) {
        // getColumnPosition counts visible columns, so the id is turned into a visible index
        // first.
        const auto area = header.getColumnPosition(header.getIndexOfColumnId(columnId, true));
        return render(header).getClippedImage(area.withTrimmedBottom(1));
    };
    const auto sorted = columnImage(1);
    // More than half of the pixels in blue means the background is filled, not just the text.
    EXPECT_GT(countPixels(sorted, sorted.getBounds(), blue), sorted.getWidth() * sorted.getHeight() / 2);
    EXPECT_GT(countPixels(sorted, sorted.getBounds(), juce::Colours::white), 10) << "arrow and text";
    auto other = columnImage(2);
    EXPECT_EQ(countPixels(other, other.getBounds(), blue), 0);
    EXPECT_GT(countPixels(other, other.getBounds(), dark), 3);
    catalogue.hoverChanged(true, 2);
    // The image is a snapshot, so the header must be drawn again after the hover changed.
    other = columnImage(2);
    EXPECT_GT(countPixels(other, other.getBounds(), blue), 3) << "the hovered column's text";
    // Column 0 stands for no column when the mouse leaves.
    catalogue.hoverChanged(false, 0);
    EXPECT_EQ(catalogue.getHoveredColumn(), 0);
}

// Matches are ordered by where the text occurs, then by the length of the name. MA, MAX,
// MARKETNAME and MARKETLABEL match at 0 with lengths 2, 3, 10 and 11; DMA and its like match at 1.
TEST_F(CatalogueTest, SearchPutsEarlierAndShorterMatchesFirst) {
    CInsertFunctionComponent catalogue;
    std::vector<juce::String> results;
    catalogue.search({}, results);
    EXPECT_TRUE(results.empty());
    catalogue.search("ma", results);
    ASSERT_GE(results.size(), 9u);
    EXPECT_EQ(std::vector<juce::String>(results.begin(), results.begin() + 4),
              (std::vector<juce::String>{"MA", "MAX", "MARKETNAME", "MARKETLABEL"}));
    // These five tie in position and length, so the rule fixes no order among them; they are
    // sorted before comparing.
    std::vector<juce::String> threeLetters(results.begin() + 4, results.begin() + 9);
    std::sort(threeLetters.begin(), threeLetters.end());
    EXPECT_EQ(threeLetters, (std::vector<juce::String>{"DMA", "EMA", "SMA", "TMA", "WMA"}));
    // Checks the rule on each pair of neighbours, which also covers the results after the ninth.
    for (size_t i = 1; i < results.size(); ++i) {
        const int before = results[i - 1].indexOfIgnoreCase("ma"), at = results[i].indexOfIgnoreCase("ma");
        EXPECT_TRUE(before < at || (before == at && results[i - 1].length() <= results[i].length()))
            << results[i - 1] << " before " << results[i];
    }
}

TEST_F(CatalogueTest, AChosenResultOpensItsCategory) {
    CInsertFunctionComponent catalogue;
    deliverPostedMessages();
    catalogue.resultChosen("SMA");
    const int category = catalogue.getCategoryList().getSelectedRow();
    // The catalogue opens on row 0, so a row above 0 proves that the choice switched the category.
    ASSERT_GT(category, 0);
    const auto& entries = catalogue.getCatalogue()[static_cast<size_t>(category)].entries;
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const FunctionEntry& e) { return e.name == "SMA"; }));
    // The row depends on the sort, so it is asked for and checked by name.
    const int row = catalogue.getFunctionTable().getSelectedRow();
    EXPECT_EQ(catalogue.getFunctionModel().getName(row), "SMA");
    EXPECT_EQ(catalogue.getHelpBox().getText(), catalogue.getFunctionModel().getHelp(row).replace("\r\n", "\n"));
}

TEST_F(CatalogueTest, ConfirmInsertsTheSelectedFunctionAndCancelNothing) {
    const struct {
        const char* press;
        bool deselect;
        std::vector<juce::String> inserted;
        bool closed;
    } cases[] = {
        {u8"确 认", false, {"AMOUNT"}, true},
        {u8"取 消", false, {}, true},
        {u8"确 认", true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.press) + (c.deselect ? " without a row" : ""));
        inserted.clear();
        // Stays true if no dialog runs; the check of the titles below catches that case.
        bool closedByButton = true;
        DialogRecorder dialogs([&](CQvCommonDialog& dialog) {
            auto* catalogue = dynamic_cast<CInsertFunctionComponent*>(dialog.getContentComponent());
            ASSERT_NE(catalogue, nullptr);
            deliverPostedMessages();
            // A row is selected from the start, so the case without one has to clear it.
            if (c.deselect)
                catalogue->getFunctionTable().deselectAllRows();
            else
                catalogue->resultChosen("AMOUNT");
            // triggerClick posts the click, so the messages must run before the dialog's state is
            // read.
            findButton(dialog, utf8(c.press))->triggerClick();
            deliverPostedMessages();
            closedByButton = !dialog.isCurrentlyModal();
            // Confirming without a row leaves the dialog open; it is ended here so that the modal
            // call below can return.
            if (!closedByButton)
                dialog.exitModalState(0);
        });
        showInsertFunctionDialog(this);
        EXPECT_EQ(inserted, c.inserted);
        EXPECT_EQ(closedByButton, c.closed);
        // Exactly one title also shows that the dialog ran once in this case.
        EXPECT_EQ(dialogs.titles, std::vector<juce::String>{utf8(u8"插入函数")});
    }
}

}  // namespace
