// The formula manager in a real window, in both skins: a formula's note slides in, "新建" on a
// group opens the editor, a new indicator is written, tested and saved and appears in its group,
// "预览图效" shows it on a "kline.json" page, the common tab, and the group dialog. Screenshots of
// each are kept.
#include "manager_fixture.h"

#include "look/skin/colour_ids.h"
#include "window_test_support.h"

namespace {

// The owner shows previews on its page, as the main content does.
class PageOwner : public RecordingManagerOwner {
public:
    bool showFormulaPreview(formula::CFormula* formula, juce::String& error) override {
        RecordingManagerOwner::showFormulaPreview(formula, error);
        page->previewFormula(formula::FormulaPtr(formula->clone()));
        return true;
    }
    BaseContent* page = nullptr;
};

class ManagerWindowTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        copyBuiltPictures(dir, {"tree_open.png", "tree_close.png", "tree_empty.png", "no_common.png", "pen.png",
                                "success.png", "fail.png", "warn.png"});
        kline = std::make_unique<KlinePreviewPage>();
        pageOwner.page = &kline->page;
    }
    void TearDown() override {
        kline.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(skin.get());
        ManagerTest::TearDown();
    }

    static void click(juce::Component& within, const char* text) { clickButton(within, text); }
    // Whether all below the component is at rest: each sliding panel at the bounds it slides to,
    // and no button still shown pressed by a click.
    static bool atRest(juce::Component& component) {
        for (auto* child : component.getChildren()) {
            const auto* panel = dynamic_cast<CAnimactionComponent*>(child);
            const bool sliding =
                panel != nullptr && !panel->getTargetBounds().isEmpty() && panel->getBounds() != panel->getTargetBounds();
            if (sliding)
                return false;
            const auto* button = dynamic_cast<juce::Button*>(child);
            if ((button != nullptr && button->getState() == juce::Button::buttonDown) || !atRest(*child))
                return false;
        }
        return true;
    }
    // Waits until the note panel has finished sliding and pressed buttons have come up.
    static void settle(juce::Component& window) {
        ASSERT_TRUE(run_until::runUntil([&] { return atRest(window); }, 20000)) << "the window did not come to rest";
    }

    void driveManager(CQvCommonDialog& window, const juce::String& skinName) {
        auto* manager = dynamic_cast<CFormulaMainComponent*>(window.getContentComponent());
        ASSERT_NE(manager, nullptr);
        select(*manager, u8"均线型");
        click(window, u8"新建");
        auto* created = find(*manager, u8"新均线");
        ASSERT_NE(created, nullptr) << "the saved indicator shows in its group";
        EXPECT_EQ(created->getParentItem(), find(*manager, u8"均线型"));

        select(*manager, u8"新均线");
        click(window, u8"预览图效");
        ASSERT_NE(kline->chart, nullptr);
        ASSERT_EQ(kline->chart->previewed.size(), 1u);
        EXPECT_EQ(kline->chart->previewed[0]->getName(), gbk(u8"新均线"));
        saveScreenshot(render(kline->page), skinName + "_formula_preview_kline.png");

        settle(window);
        EXPECT_TRUE(manager->getNotePanel(0).isShown());
        saveScreenshot(render(window), skinName + "_formula_manager.png");

        manager->getHeader().mouseUp(juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {150.0f, 10.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
            &manager->getHeader(), &manager->getHeader(), juce::Time::getCurrentTime(), {150.0f, 10.0f},
            juce::Time::getCurrentTime(), 1, false));
        EXPECT_EQ(manager->getCurrentTab(), 1);
        select(*manager, "TREND");
        settle(window);
        saveScreenshot(render(window), skinName + "_formula_manager_common.png");

        manager->tabChanged(0);
        select(*manager, u8"条件选股");
        click(window, u8"新建");
        window.exitModalState(0);
    }

    void driveEditor(CQvCommonDialog& window) {
        auto* editor = dynamic_cast<CFormulaEditorComponent*>(window.getContentComponent());
        ASSERT_NE(editor, nullptr);
        editor->getNameEditor().setText(utf8(u8"新均线"), true);
        editor->getNoteEditor().setText(utf8(u8"五日均线上穿十日均线为强势。"), true);
        editor->getDocument().replaceAllContent("MA5:MA(CLOSE,5);\nMA10:MA(CLOSE,10);");
        deliverPostedMessages();
        click(window, u8"测试公式");
        EXPECT_EQ(editor->getTestLabel().getMessage(), utf8(u8"正确：编译测试通过"));
        click(window, u8"确 定");
    }

    void driveGroupDialog(CQvCommonDialog& window, const juce::String& skinName) {
        auto* group = dynamic_cast<CNewFormulaGroupComponent*>(window.getContentComponent());
        ASSERT_NE(group, nullptr);
        group->getNameField().setText(utf8(u8"我的选股"), true);
        deliverPostedMessages();
        settle(window);
        saveScreenshot(render(window), skinName + "_formula_group_dialog.png");
        window.exitModalState(-1);
    }

    std::unique_ptr<KlinePreviewPage> kline;
    PageOwner pageOwner;
};

TEST_F(ManagerWindowTest, WritesAnIndicatorInAGroupAndPreviewsItInBothSkins) {
    const BothSkins skins(*skin);
    for (const auto& s : skins.all()) {
        SCOPED_TRACE(s.name);
        juce::LookAndFeel::setDefaultLookAndFeel(s.look);
        store->deleteFormula(gbk(u8"新均线"));
        if (kline->chart != nullptr)
            kline->chart->previewed.clear();
        DialogRecorder dialogs([&](CQvCommonDialog& window) {
            const juce::String title = window.getName();
            if (title == utf8(u8"公式管理"))
                driveManager(window, s.name);
            else if (title == utf8(u8"公式编辑器-新建"))
                driveEditor(window);
            else if (title == utf8(u8"新建公式组"))
                driveGroupDialog(window, s.name);
            else
                window.exitModalState(1);
        });
        EXPECT_EQ(showFormulaManagerDialog(&pageOwner, false, false, *store), 0);
        EXPECT_EQ(dialogs.titles, (std::vector<juce::String>{utf8(u8"公式管理"), utf8(u8"公式编辑器-新建"),
                                                             utf8(u8"新建公式组")}));
        EXPECT_NE(readBack()->findFormula(gbk(u8"新均线")), nullptr);
        EXPECT_EQ(pageOwner.changed, 1) << "the owner heard of the new formula";
        pageOwner.changed = 0;
    }
}

// The number of pixels of the colour in the image.
int pixelsOf(const juce::Image& image, juce::Colour colour) {
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}

// Every stop of Tab in the manager wears the skin's focus mark, a ring round the control that has
// the keys, whole enough to see (at least one long and one short side of it). The ring of the
// search field and of "查找" was cut off by the search box round them, and the tree's viewport was
// a second stop of the tree that showed nothing.
TEST_F(ManagerWindowTest, EveryTabStopWearsTheFocusMark) {
    juce::StringArray stops;
    int treeStops = 0;
    DialogRecorder dialogs([&](CQvCommonDialog& window) {
        auto* manager = dynamic_cast<CFormulaMainComponent*>(window.getContentComponent());
        if (manager == nullptr) {
            window.exitModalState(0);
            return;
        }
        select(*manager, u8"均线型");
        const auto mark = window.findColour(colour_ids::focusMark);
        for (int i = 0; i < 20; ++i) {
            deliverPostedMessages();
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_NE(focused, nullptr);
            const juce::String stop = focused->getName().isNotEmpty() ? focused->getName()
                                                                      : juce::String(typeid(*focused).name());
            if (stops.contains(stop))
                break;
            stops.add(stop);
            auto& tree = manager->getTree(CFormulaMainComponent::allTab);
            treeStops += focused == &tree || tree.isParentOf(focused) ? 1 : 0;
            const int ring = pixelsOf(render(window), mark);
            EXPECT_GE(ring, focused->getWidth() + focused->getHeight()) << stop.toStdString() << " shows " << ring;
            window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        }
        window.exitModalState(0);
    });
    showFormulaManagerDialog(&pageOwner, false, false, *store);
    EXPECT_TRUE(stops.contains(utf8(u8"查找")) && stops.contains(utf8(u8"删除"))) << stops.joinIntoString(", ");
    EXPECT_EQ(treeStops, 1) << "the tree is one stop, its viewport none of its own: " << stops.joinIntoString(", ");
}

}  // namespace
