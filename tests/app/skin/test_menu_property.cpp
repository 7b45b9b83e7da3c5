// The main-menu tree of the login reply: reading entries, command ids (unique whatever the ids
// in the reply) and looking entries up.
#include <set>

#include <gtest/gtest.h>

#include "look/skin/menu_property.h"

namespace {

class MenuTree : public ::testing::Test {
protected:
    // Names in the JSON are UTF-8 literals, so they go through fromUTF8; the plain const char*
    // constructor of juce::String is meant for ASCII. juce::JSON::parse returns a void var for
    // text it cannot read, so a typing error in a literal shows up only in the expectations that
    // follow.
    void load(const char* json) { menu.loadMenu(juce::JSON::parse(juce::String::fromUTF8(json))); }

    // Walks the tree depth first, a parent before its children, and appends to ids without
    // clearing it. For the tree in the first test the order is 3, 203, 10203, 4.
    static void collectIds(const std::vector<MenuPropery::Item>& list, std::vector<int>& ids) {
        for (const auto& item : list) {
            ids.push_back(item.commandId);
            collectIds(item.child, ids);
        }
    }

    // Ids must be unique over the whole tree, not just among siblings, so all levels go into one
    // set; insert reports false in second when the id is already there. EXPECT rather than ASSERT
    // lets one run list each clash.
    void expectUniquePositiveIds() {
        std::vector<int> ids;
        collectIds(menu.getItems(), ids);
        std::set<int> seen;
        for (int id : ids) {
            EXPECT_GT(id, 0);
            EXPECT_TRUE(seen.insert(id).second) << "command id " << id << " used twice";
        }
    }

    MenuPropery menu;
};

TEST_F(MenuTree, ReadsEntriesAndEncodesTheirPath) {
    load(R"([
        {"menu_id": 3, "menu_name": "行情", "menu_shortcut": "F3", "pic_name": "quote.png",
         "page_name": "ranklist.json", "page_block": "股票/沪深A股", "page_stock": "SH600000",
         "child": [{"menu_id": 2, "menu_name": "沪深", "child": [{"menu_id": 1, "menu_name": "排名"}]}]},
        {"menu_id": 4, "menu_name": "资讯", "child": {"menu_id": 9}}
    ])");
    ASSERT_EQ(menu.getItems().size(), 2u);
    const auto& quotes = menu.getItem(0);
    EXPECT_EQ(quotes.menu_id, 3);
    // A top-level entry's command id is its own menu_id; each deeper level adds its menu_id times
    // a further factor of 100.
    EXPECT_EQ(quotes.commandId, 3);
    EXPECT_EQ(quotes.menu_name, juce::String::fromUTF8("行情"));
    EXPECT_EQ(quotes.menu_shortcut, "F3");
    EXPECT_EQ(quotes.pic_name, "quote.png");
    EXPECT_EQ(quotes.page_name, "ranklist.json");
    EXPECT_EQ(quotes.page_block, juce::String::fromUTF8("股票/沪深A股"));
    EXPECT_EQ(quotes.page_stock, "SH600000");
    // operator[] of a vector checks no bounds, so the size has to be asserted before child[0] is
    // read.
    ASSERT_EQ(quotes.child.size(), 1u);
    // 2 * 100 + 3 = 203: the parent's id stays in the lowest two digits.
    EXPECT_EQ(quotes.child[0].commandId, 203);
    ASSERT_EQ(quotes.child[0].child.size(), 1u);
    // 1 * 10000 + 2 * 100 + 3 = 10203.
    EXPECT_EQ(quotes.child[0].child[0].commandId, 10203);
    // "child" that is not an array gives no children.
    EXPECT_TRUE(menu.getItem(1).child.empty());
    EXPECT_EQ(menu.getItem(1).commandId, 4);
}

TEST_F(MenuTree, CommandIdsNeverCollide) {
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        // 3 > 2 encodes as 203, which is also a top-level menu id.
        {"id of 100 or more", R"([{"menu_id": 3, "child": [{"menu_id": 2}]}, {"menu_id": 203}])"},
        {"missing ids", R"([{"menu_name": "a"}, {"menu_name": "b", "child": [{"menu_name": "c"}, {"menu_id": 1}]}])"},
        {"zero id", R"([{"menu_id": 1, "child": [{"menu_id": 0}]}, {"menu_id": 1}])"},
        {"negative id", R"([{"menu_id": 2, "child": [{"menu_id": -1}, {"menu_id": -2}]}, {"menu_id": 1}])"},
        {"equal siblings", R"([{"menu_id": 5}, {"menu_id": 5, "child": [{"menu_id": 1}]}])"},
        {"deep tree", R"([{"menu_id": 1, "child": [{"menu_id": 1, "child": [{"menu_id": 1, "child":
                         [{"menu_id": 1, "child": [{"menu_id": 1, "child": [{"menu_id": 1}]}]}]}]}]}])"},
        {"huge id", R"([{"menu_id": 2147483647, "child": [{"menu_id": 99}]}, {"menu_id": 99}])"},
    };
    // One menu object serves all cases, which relies on each load replacing the tree before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.json);
        expectUniquePositiveIds();
    }
}

TEST_F(MenuTree, WellFormedIdsKeepTheirPathCodeWhenOthersAreOdd) {
    load(R"([{"menu_id": 3, "child": [{"menu_id": 2}]}, {"menu_id": 203}, {"menu_id": 4}])");
    EXPECT_EQ(menu.getItem(0).child[0].commandId, 203);
    // The path 3 > 2 keeps 203, so the top-level entry that asks for 203 has to give way. Which id
    // it gets instead is left open.
    EXPECT_NE(menu.getItem(1).commandId, 203);
    EXPECT_EQ(menu.getItem(2).commandId, 4);
}

TEST_F(MenuTree, LoadingReplacesTheWholeTree) {
    load(R"([{"menu_id": 1}, {"menu_id": 2}])");
    load(R"([{"menu_id": 7}])");
    ASSERT_EQ(menu.getItems().size(), 1u);
    EXPECT_EQ(menu.getItem(0).commandId, 7);
}

TEST_F(MenuTree, IndexOutsideTheListGivesTheEmptyEntry) {
    load(R"([{"menu_id": 1, "menu_name": "x", "child": [{"menu_id": 1}]}])");
    // With one entry loaded, 1 is the first index past the end. The loaded entry has menu_id 1 and
    // a child, so the -1 and the empty list below cannot come from it.
    for (int index : {1, -1, 1000}) {
        const auto& item = menu.getItem(index);
        EXPECT_EQ(item.menu_id, -1);
        EXPECT_EQ(item.commandId, -1);
        EXPECT_TRUE(item.menu_name.isEmpty());
        EXPECT_TRUE(item.child.empty());
    }
}

TEST_F(MenuTree, FindsAnEntryByCommandId) {
    load(R"([{"menu_id": 3, "menu_name": "top", "child": [
                {"menu_id": 1, "menu_name": "first", "child": [{"menu_id": 5, "menu_name": "deep"}]},
                {"menu_id": 2, "menu_name": "second"}]}])");
    const auto& top = menu.getItem(0);
    MenuPropery::Item found;

    ASSERT_TRUE(MenuPropery::findItem(top, 3, found));
    EXPECT_EQ(found.menu_name, "top");
    EXPECT_EQ(found.child.size(), 2u);  // copied with its children
    // 5 * 10000 + 1 * 100 + 3 = 50103, two levels below top.
    ASSERT_TRUE(MenuPropery::findItem(top, 50103, found));
    EXPECT_EQ(found.menu_name, "deep");
    ASSERT_TRUE(MenuPropery::findItem(top, 203, found));
    EXPECT_EQ(found.menu_name, "second");

    // The ids in this tree are 3, 103, 50103 and 203, so a search for 4 visits all of it and
    // fails. The marker shows that a failed search leaves the caller's item as it was.
    found.menu_name = "untouched";
    EXPECT_FALSE(MenuPropery::findItem(top, 4, found));
    EXPECT_EQ(found.menu_name, "untouched");
}

}  // namespace
