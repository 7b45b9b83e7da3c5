// The page layout files: page names stay plain file names inside "Page", and every layout file
// the program ships parses and builds with the keys and content types the container knows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <set>

#include "qv_build_paths.h"
#include "fifo_in_place.h"
#include "look/constants/app_constants.h"
#include "frame/pages/layout_text.h"
#include "frame/pages/page_files.h"
#include "look/settings/custom_mgr.h"
#include "look/settings/damaged_files.h"
#include "layout_test_support.h"

namespace {

// Checks how page layouts are found, read and refused, then runs the shipped ones through the real
// container. Names are tested first, then reading: a layout that cannot be used is moved away,
// reported once through damaged_files, and replaced by the built-in text for the home page only.
// The tests empty the list of reports before they provoke one, since it is shared state. The
// shipped files are taken from the source tree, while the damaged ones are written to the scratch
// "Page" folder.
juce::File shippedPages() { return juce::File(QV_SOURCE_DIR).getChildFile("data").getChildFile("Page"); }

// A layout of splits down to the given number of charts.
juce::String splitLayout(int leaves) {
    // Halving keeps the nesting shallow, so a big layout is refused for its number of panes and
    // not for its depth: 32768 leaves are only 15 splits deep. An odd count gives the extra leaf
    // to the second child, 5 becoming 2 and 3. The count must be at least 1, as 0 never reaches
    // this end case.
    if (leaves == 1)
        return R"({"CONTENTNAME": "KChart"})";
    return "{\"RESIZEBAR\": 0, \"FIRSTCOMPONENT\": " + splitLayout(leaves / 2) +
           ", \"SECONDCOMPONENT\": " + splitLayout(leaves - leaves / 2) + "}";
}

// Spelled exactly as in the layout files, "HIGHT" included. Only the keys of a node itself are
// held against this set, not those inside "Archive".
const std::set<juce::String> nodeKeys = {"CONTENTNAME", "WIDTH", "HIGHT", "RESIZEBAR", "WIDTHPERCENT",
                                         "HIGHTPERCENT", "RESIZEDCOMPONENT", "EXTENDBUTTONTYPE", "FOCUSKEYBOARD",
                                         "Archive", "FIRSTCOMPONENT", "SECONDCOMPONENT", "LINKAGE", "DefaultCode",
                                         "Offset", "PageKeySpace"};

// Every key of every node is one the container reads; every leaf names a content type.
void checkNode(const juce::var& node, const juce::String& where, std::vector<juce::String>& leaves) {
    // A fatal failure leaves this call only; the caller goes on with the leaves gathered so far.
    ASSERT_TRUE(node.isObject()) << where;
    for (const auto& property : node.getDynamicObject()->getProperties())
        EXPECT_EQ(nodeKeys.count(property.name.toString()), 1u) << where << ": " << property.name.toString();
    const auto first = node["FIRSTCOMPONENT"], second = node["SECONDCOMPONENT"];
    EXPECT_EQ(first.isVoid(), second.isVoid()) << where << ": a split needs both children";
    if (!first.isVoid()) {
        EXPECT_TRUE(node["CONTENTNAME"].isVoid()) << where;
        // A missing RESIZEBAR converts to 0 and so passes as side by side.
        EXPECT_TRUE(static_cast<int>(node["RESIZEBAR"]) == 0 || static_cast<int>(node["RESIZEBAR"]) == 1) << where;
        checkNode(first, where + "/first", leaves);
        checkNode(second, where + "/second", leaves);
        return;
    }
    const auto name = node["CONTENTNAME"].toString();
    EXPECT_NE(ContentFactory::getInstance().typeOf(name), nullptr) << where << ": " << name;
    // Added even when its type is unknown, so the caller sees the leaves in page order, first
    // child first.
    leaves.push_back(name);
}

}  // namespace

TEST(PageFiles, APageNameIsAPlainFileNameInsideThePageFolder) {
    // "a..b.json" shows that two dots inside a name are allowed; it is the path that is refused,
    // not the characters.
    for (const auto* good : {"min.json", "kline.json", "rank_9.json", "a..b.json"})
        EXPECT_TRUE(page_files::isPageName(good)) << good;
    // Both kinds of slash are refused on every platform, as is a control character at the end.
    for (const auto* bad : {"", ".", "..", "../settings.json", "..\\settings.json", "Page/min.json", "/etc/passwd",
                            "sub\\min.json", "min.json\n"})
        EXPECT_FALSE(page_files::isPageName(bad)) << bad;
    // A refused name gives the empty File, so no path outside the folder is ever formed.
    EXPECT_EQ(page_files::layoutFile("../settings.json"), juce::File());
    EXPECT_EQ(page_files::layoutFile("min.json"),
              juce::File::getCurrentWorkingDirectory().getChildFile("Page").getChildFile("min.json"));
}

TEST_F(LayoutTest, APageNameThatLeavesThePageFolderReadsNothing) {
    const juce::String layout = R"({"CONTENTNAME": "KChart"})";
    // The file outside holds a sound layout, so an empty result can come only from its name.
    ASSERT_TRUE(dir.getChildFile("outside.json").replaceWithText(layout));
    ASSERT_TRUE(dir.getChildFile("Page").createDirectory().wasOk());
    ASSERT_TRUE(dir.getChildFile("Page").getChildFile("inside.json").replaceWithText(layout));
    ASSERT_TRUE(dir.getChildFile("Page").getChildFile("broken.json").replaceWithText("{\"CONTENTNAME\": "));

    EXPECT_TRUE(page_files::readLayout("inside.json").isObject());
    EXPECT_TRUE(page_files::readLayout("../outside.json").isVoid());
    EXPECT_TRUE(page_files::readLayout("missing.json").isVoid());
}

// A layout file that cannot be read is set aside and told; the home page, which the program
// cannot do without, is then laid out as shipped (the layout the program carries), another
// page not at all.
TEST_F(LayoutTest, ALayoutThatCannotBeReadIsSetAsideAndTold) {
    const auto pages = dir.getChildFile("Page");
    ASSERT_TRUE(pages.createDirectory().wasOk());
    // Parsed and written out again, so that spacing in the shipped file does not count in the
    // comparison.
    const auto shippedHome = juce::JSON::toString(juce::JSON::parse(shippedPages().getChildFile("home.json")));
    // In order: text cut short, nesting far too deep, an empty file, one pane too many, a child
    // that is not an object, and a root that is not one.
    const juce::String texts[] = {"{\"CONTENTNAME\": ",
                                  juce::String::repeatedString("{\"FIRSTCOMPONENT\":", 200000) + "{}", "",
                                  splitLayout(layout_text::kMaxLeaves + 1),
                                  R"({"FIRSTCOMPONENT": 5, "SECONDCOMPONENT": {"CONTENTNAME": "KChart"}})",
                                  "[1, 2]"};
    // Drops reports left from before, as the count of one below would include them.
    damaged_files::takeUnshown();
    for (const char* page : {"home.json", "min.json"}) {
        const bool builtIn = juce::String(page) == "home.json";
        for (const auto& text : texts) {
            ASSERT_TRUE(pages.getChildFile(page).replaceWithText(text));
            const auto layout = page_files::readLayout(page);
            if (builtIn)
                EXPECT_EQ(juce::JSON::toString(layout), shippedHome) << page;
            else
                EXPECT_TRUE(layout.isVoid()) << page;
            EXPECT_FALSE(pages.getChildFile(page).exists());
            // Taking the reports also empties the list, so each round starts from none.
            const auto told = damaged_files::takeUnshown();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].original, pages.getChildFile(page));
            // The file is moved with its text unchanged, so the user's work can still be recovered
            // from it.
            EXPECT_EQ(told[0].movedTo.loadFileAsString(), text);
            told[0].movedTo.deleteFile();
        }
        // Missing altogether: the same.
        EXPECT_EQ(page_files::readLayout(page).isVoid(), !builtIn) << page;
    }
}

// The panes a layout may hold are bounded (each builds a content component): a layout at the
// bound is read as it stands; the reason of one past it says so.
TEST_F(LayoutTest, ALayoutOfMorePanesThanTheBoundIsSetAside) {
    const auto pages = dir.getChildFile("Page");
    ASSERT_TRUE(pages.createDirectory().wasOk());
    damaged_files::takeUnshown();
    const struct {
        int leaves;
        bool read;
    } cases[] = {{1, true}, {layout_text::kMaxLeaves, true}, {layout_text::kMaxLeaves + 1, false}, {32768, false}};
    // The cases stand on both sides of the bound, 256 read and 257 refused, with one far past it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaves);
        const auto text = splitLayout(c.leaves);
        ASSERT_TRUE(pages.getChildFile("min.json").replaceWithText(text));
        const auto layout = page_files::readLayout("min.json");
        EXPECT_EQ(layout.isObject(), c.read);
        if (c.read) {
            EXPECT_EQ(layout_text::countLeaves(layout, c.leaves), c.leaves);
        }
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), c.read ? 0u : 1u);
        if (!c.read) {
            // The number is part of the text, so a change of kMaxLeaves has to be made here as
            // well.
            EXPECT_EQ(told[0].reason, "the layout holds more than 256 panes");
            told[0].movedTo.deleteFile();
        }
    }
}

// A FIFO in place of a layout is refused at once, not opened to wait for a writer, and set
// aside like any other file that cannot be read; so is a folder in its place.
TEST_F(LayoutTest, AFifoOrAFolderInPlaceOfALayoutIsSetAsideWithoutWaiting) {
    const auto pages = dir.getChildFile("Page");
    ASSERT_TRUE(pages.createDirectory().wasOk());
    const auto layout = pages.getChildFile("home.json");
    // The lambdas below hold this string and the file by reference, so both must outlive the
    // table.
    const auto layoutPath = layout.getFullPathName().toStdString();
    const struct {
        const char* reason;
        std::function<bool()> make;
    } cases[] = {
        {"not a regular file but a FIFO", [&] { return fifo_in_place::make(layoutPath); }},
        {"not a regular file but a folder", [&] { return layout.createDirectory().wasOk(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Clears the copy set aside by the round before. It may be a folder, hence the recursive
        // delete.
        pages.getChildFile("home.json.damaged").deleteRecursively();
        ASSERT_TRUE(c.make());
        damaged_files::takeUnshown();
        // The read goes through the helper so that one which did wait on the FIFO would fail the
        // test instead of hanging it.
        const auto read =
            fifo_in_place::readWithoutWaiting(layoutPath, [] { return page_files::readLayout("home.json"); });
        EXPECT_TRUE(read.isObject()) << "the home page as shipped";
        const auto told = damaged_files::takeUnshown();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].original, layout);
        EXPECT_EQ(told[0].reason, c.reason);
        EXPECT_FALSE(layout.exists());
    }
}

TEST_F(LayoutTest, EveryShippedLayoutParsesAndBuilds) {
    juce::Array<juce::File> files;
    shippedPages().findChildFiles(files, juce::File::findFiles, false, "*.json");
    // Without this an empty or misplaced folder would let the loop below pass with nothing
    // checked.
    ASSERT_FALSE(files.isEmpty());
    for (const auto& file : files) {
        juce::var layout;
        ASSERT_TRUE(juce::JSON::parse(file.loadFileAsString(), layout).wasOk()) << file.getFileName();
        std::vector<juce::String> leaves;
        // The tree is checked as plain data first, which also gathers the names to look for in the
        // built page.
        checkNode(layout, file.getFileName(), leaves);

        build(file.loadFileAsString().toRawUTF8(), 1280, 720, "SH600000");
        std::set<juce::String> names;
        for (const auto& name : leaves) {
            // Contents are registered under their names, so with a name used twice a lookup could
            // not tell the two apart.
            EXPECT_TRUE(names.insert(name).second) << file.getFileName() << ": " << name << " twice on one page";
            auto* made = content(name);
            ASSERT_NE(made, nullptr) << file.getFileName() << ": " << name;
            EXPECT_FALSE(boundsOf(name).isEmpty()) << file.getFileName() << ": " << name << " gets no room";
        }
        EXPECT_NE(root->findMainModule(), nullptr) << file.getFileName() << " has no main module";
        // The page before was destroyed, which cleared the active pane, so one found here was
        // chosen by this layout.
        EXPECT_NE(BaseContent::getActivePane(), nullptr) << file.getFileName() << " gives no pane the keyboard";
        root.reset();
        // Runs the first messages still queued after their contents are gone, so that none is left
        // for the next page.
        deliverPostedMessages();
    }
}

TEST(PageFiles, EveryPageThatCanBeOpenedHasALayout) {
    // A set, since a file may be listed both with a title and as a security page.
    std::set<std::string> wanted;
    for (const auto& [file, title] : AppConstants::pageTitles())
        wanted.insert(file);
    for (const auto& file : AppConstants::securityPages())
        wanted.insert(file);
    // Only the presence of the file is checked here; its content is covered by the test that
    // builds every shipped layout.
    for (const auto& file : wanted)
        EXPECT_TRUE(shippedPages().getChildFile(file).existsAsFile()) << file;
}
