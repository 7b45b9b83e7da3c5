// Goes through the program's start-up against the local stand-ins in a run folder (the current
// directory), logs in as the guest, and in both skins drives the formula manager as a user does:
// "公式管理器" from the "工具" entry of the main menu strip opens it; "新建" on the group "均线型"
// opens the editor, where a new indicator is typed, tested and saved; it shows in its group;
// "预览图效" hands it to the chart of the "kline.json" page. Writes
// <output>/{black,white}_formula_manager_live.png: the main window with the manager over it, and
// <output>/{black,white}_tools_panel.png: the 工具 panel as it drops.
// Fails when a step does not come. Run under an X server:
//
//     qv_formula_manager_screenshots <output folder>
//
// Until the K-line chart is built, the "KChart" of the page is a stand-in of this program that
// records the formulas it is handed and writes their names.
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "frame/components/component_messages.h"
#include "frame/components/content_factory.h"
#include "look/desktop/plain_program.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "shell/main/program_hooks.h"
#include "frame/menu/main_menu_component.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/menu_property.h"
#include "formula_editor/manager/formula_manager.h"
#include "formula_editor/text/gbk_bridge.h"
#include "../../test_support/modal_dialogs.h"
#include "../../test_support/live_shooter.h"
#include "look/text/utf8.h"

namespace {

constexpr int timeoutMs = 60000;

// Stands in for the K-line chart: keeps the formulas handed to it for preview and writes their
// names, so a picture shows what reached it.
class RecordingChart : public BaseComponent {
public:
    explicit RecordingChart(const juce::String& name) : BaseComponent(name) {}
    // The page tells its contents their security by a linkage message.
    void handleMessage(const juce::Message& message) override {
        BaseComponent::handleMessage(message);
        juce::var parsed;
        if (getLastMessage(parsed)) {
            const auto linkage = component_messages::Linkage::read(parsed);
            if (linkage.code.isNotEmpty())
                code = linkage.code;
        }
    }
    juce::String getCode() override { return code; }
    bool previewFormula(const formula::FormulaPtr& formula) override {
        names.add(formula_text::fromGbk(formula->getName()));
        repaint();
        return true;
    }
    void paint(juce::Graphics& g) override {
        const auto background = findColour(juce::ResizableWindow::backgroundColourId);
        g.fillAll(background);
        g.setColour(background.contrasting(0.8f));
        g.setFont(18.0f);
        g.drawText(utf8("K线图（记录预览）：") + names.joinIntoString(utf8("、")), getLocalBounds().reduced(20, 10).removeFromTop(30),
                   juce::Justification::centredLeft);
    }
    juce::StringArray names;

private:
    juce::String code;
};

// Hears a button's clicks after its owner's own listeners have carried them out.
class ClickHeard : private juce::Button::Listener {
public:
    explicit ClickHeard(juce::Button& button) : button(&button) { button.addListener(this); }
    ~ClickHeard() override {
        if (button != nullptr)
            button->removeListener(this);
    }
    bool heard = false;

private:
    void buttonClicked(juce::Button*) override { heard = true; }

    juce::Component::SafePointer<juce::Button> button;
};

// Clicks the first button of that text below the component and waits until the click (and any
// dialog it runs) is over; false when there is no such button or the click did not come.
bool click(juce::Component& within, const char* text) {
    auto* button = findButton(within, utf8(text));
    if (button == nullptr)
        return fail("no button " + utf8(text));
    ClickHeard click(*button);
    button->triggerClick();
    if (!waitFor([&click] { return click.heard; }, timeoutMs))
        return fail("the click on " + utf8(text) + " did not come");
    return true;
}

// The screen positions of the pointer events that a component and its children hear, as the X
// server sends them.
class PointerTrail : private juce::MouseListener {
public:
    explicit PointerTrail(juce::Component& component) : component(&component) { component.addMouseListener(this, true); }
    ~PointerTrail() override {
        if (component != nullptr)
            component->removeMouseListener(this);
    }
    bool heard(juce::Point<int> position) const { return positions.contains(position); }

private:
    void mouseEnter(const juce::MouseEvent& e) override { positions.add(e.getScreenPosition()); }
    void mouseMove(const juce::MouseEvent& e) override { positions.add(e.getScreenPosition()); }

    juce::Component::SafePointer<juce::Component> component;
    juce::Array<juce::Point<int>> positions;
};

// Moves the pointer there and waits until the component heard it arrive.
bool movePointerTo(const PointerTrail& trail, juce::Point<int> position) {
    juce::Desktop::setMousePosition(position);
    return waitFor([&trail, position] { return trail.heard(position); }, timeoutMs);
}

class ManagerRun {
public:
    ManagerRun(MainWindow& window, const juce::File& output) : window(window), content(window.getContent()), output(output) {
        ContentFactory::getInstance().replaceCreator(component_names::klineChart, [this](const ContentRequest& r) {
            auto recorder = std::make_unique<RecordingChart>(r.name);
            chart = recorder.get();
            return recorder;
        });
    }

    bool shootSkin(const juce::String& skin) {
        this->skin = skin;
        ok = true;
        sawEditor = false;
        sawManager = false;
        // Each pass writes the indicator anew and previews it anew.
        formula::CFormulaMgr::getInstance()->deleteFormula(gbkName());
        if (chart != nullptr)
            chart->names.clear();
        // The K-line page of a security, on which a preview shows.
        content.showPage("kline.json", "SH600000", {}, 0, {}, false);
        if (!letMessagesCatchUp())
            return false;

        WhileModal driver([this](CQvCommonDialog& dialog) {
            if (dialog.getName() == utf8("公式管理"))
                driveManager(dialog);
            else if (dialog.getName() == utf8("公式编辑器-新建"))
                driveEditor(dialog);
            else
                ok = fail("an unexpected dialog opened: " + dialog.getName());
            if (dialog.isCurrentlyModal())
                dialog.exitModalState(0);
        });
        if (!chooseMenuEntry("工具", "公式管理器"))
            return false;
        if (!waitFor([this] { return sawManager; }, timeoutMs))
            return fail("公式管理器 did not open the manager");
        if (!sawEditor)
            return fail("新建 did not open the editor");
        if (formula::CFormulaMgr::getInstance()->findFormula(gbkName()) == nullptr)
            return fail("the new indicator is not in the store");
        if (content.getCurrentPage().name != "kline.json")
            return fail("the preview left the K-line page");
        if (chart == nullptr || !chart->names.contains(name()))
            return fail("the K-line chart was not handed the new indicator");
        return ok;
    }

private:
    static juce::String name() { return utf8("新均线"); }
    static std::string gbkName() { return formula_text::toGbk(name()).value_or(std::string()); }

    // Rests the pointer on the top-level entry, as a user does, then moves it down onto the entry
    // of the panel that drops and clicks it there. Each move is waited for until the X server's own
    // pointer events for it have come: JUCE repeats the last pointer event it has seen whenever a
    // component changes under the pointer, so an entry clicked while the events of the way down are
    // still on their way would hear the pointer back on the top-level entry, whose panel is then
    // dropped anew and the click lost with the old one.
    bool chooseMenuEntry(const char* top, const char* entry) {
        auto* menu = content.getMainMenu();
        if (menu == nullptr)
            return fail("the main window has no menu strip");
        juce::DrawableButton* topButton = nullptr;
        const auto& items = MenuPropery::getInstance()->getItems();
        for (int i = 0; i < menu->getNumItemButtons() && i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<size_t>(i)].menu_name == utf8(top))
                topButton = menu->getItemButton(i);
        if (topButton == nullptr || !topButton->isShowing())
            return fail("the menu strip shows no 工具 entry");
        PointerTrail onStrip(*menu);
        if (!movePointerTo(onStrip, topButton->getScreenBounds().getCentre()))
            return fail("the pointer did not come onto the 工具 entry");
        if (!waitFor([menu] { return menu->getPopup() != nullptr && menu->getPopup()->isShowing(); }, timeoutMs))
            return fail("the 工具 panel did not drop");
        auto* panel = menu->getPopup();
        if (!writeImage(panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f),
                        output.getChildFile(skin + "_tools_panel.png")))
            return fail("the 工具 panel's picture was not written");
        for (int i = 0; i < panel->getNumButtons(); ++i) {
            auto* button = panel->getButton(i);
            if (button->getButtonText() != utf8(entry))
                continue;
            PointerTrail onPanel(*panel);
            if (!movePointerTo(onPanel, button->getScreenBounds().getCentre()))
                return fail("the pointer did not come onto the 公式管理器 entry");
            if (menu->getPopup() != panel)
                return fail("the 工具 panel closed on the way to its entry");
            button->triggerClick();
            return true;
        }
        return fail("the 工具 panel has no 公式管理器 entry");
    }

    void driveManager(CQvCommonDialog& dialog) {
        sawManager = true;
        auto* manager = dynamic_cast<CFormulaMainComponent*>(dialog.getContentComponent());
        if (manager == nullptr) {
            ok = fail("the 公式管理 window holds no manager");
            return;
        }
        manager->selectByName(utf8("均线型"), -1);
        if (manager->getSelectedItem() == nullptr || manager->getSelectedItem()->getText() != utf8("均线型")) {
            ok = fail("the manager has no group 均线型");
            return;
        }
        ok = click(dialog, "新建") && ok;
        manager->selectByName(name(), -1);
        auto* created = manager->getSelectedItem();
        if (created == nullptr || created->getText() != name() || created->getParentItem() == nullptr ||
            dynamic_cast<CTreeViewItemMain*>(created->getParentItem())->getText() != utf8("均线型")) {
            ok = fail("the saved indicator does not show in 均线型");
            return;
        }
        ok = click(dialog, "预览图效") && ok;
        // The note panel slides in, the page behind lays itself out.
        auto& note = manager->getNotePanel(0);
        if (!waitFor([&note] { return note.isShown() && note.getBounds() == note.getTargetBounds(); }, timeoutMs))
            ok = fail("the formula's note did not slide in");
        ok = letMessagesCatchUp() && shootOver(dialog) && ok;
    }

    void driveEditor(CQvCommonDialog& dialog) {
        sawEditor = true;
        auto* editor = dynamic_cast<CFormulaEditorComponent*>(dialog.getContentComponent());
        if (editor == nullptr) {
            ok = fail("the editor window holds no editor");
            return;
        }
        editor->getNameEditor().setText(name(), true);
        editor->getNoteEditor().setText(utf8("五日均线上穿十日均线为强势。"), true);
        editor->getDocument().replaceAllContent("MA5:MA(CLOSE,5);\nMA10:MA(CLOSE,10);");
        ok = letMessagesCatchUp() && click(dialog, "测试公式") && ok;
        if (editor->getTestLabel().getMessage() != utf8("正确：编译测试通过"))
            ok = fail("the new indicator did not pass its test");
        ok = click(dialog, "确 定") && ok;
    }

    // The main window with the dialog drawn where it stands on the screen.
    bool shootOver(juce::Component& dialog) {
        auto image = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        juce::Graphics g(image);
        g.drawImageAt(dialog.createComponentSnapshot(dialog.getLocalBounds(), true, 1.0f),
                      dialog.getScreenX() - window.getScreenX(), dialog.getScreenY() - window.getScreenY());
        return writeImage(image, output.getChildFile(skin + "_formula_manager_live.png"));
    }

    MainWindow& window;
    MainContentComponent& content;
    const juce::File output;
    juce::String skin;
    RecordingChart* chart = nullptr;
    bool ok = true;
    bool sawManager = false;
    bool sawEditor = false;
};

bool run(const juce::File& output) {
    return runAsGuest(
        [&output](MainWindow& window) {
            ManagerRun manager(window, output);
            bool ok = true;
            for (int style : {0, 1}) {
                CLookAndFeelMgr::getInstance()->applyStyle(style);
                ok = manager.shootSkin(style == 0 ? "black" : "white") && ok;
            }
            return ok;
        },
        programHooks());
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_formula_manager_screenshots", run); }
