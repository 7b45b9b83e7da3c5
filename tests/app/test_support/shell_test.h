// Shared helpers of the main window's tests (menu, tabs, keys, commands, settings page), kept
// in this header so each test program takes only what it uses: one JUCE session that survives
// X errors, a scratch current directory with the black skin, a stand-in main content
// (TestShell) that shows pages the way the program does, stand-in content components, an
// account, and recorders for component messages and modal dialogs.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/base_component.h"
#include "frame/components/component_mgr.h"
#include "frame/components/content_factory.h"
#include "look/dialogs/common_dialog.h"
#include "shell/host/shell_host.h"
#include "look/images/skin_image_mgr.h"
#include "frame/layout/base_content.h"
#include "shell/main/shell_content_types.h"
#include "frame/menu/current_account.h"
#include "frame/menu/main_menu_component.h"
#include "frame/pages/page_mgr.h"
#include "frame/security/security_lookup.h"
#include "look/settings/custom_mgr.h"
#include "look/skin/look_and_feel_mgr.h"
#include "look/skin/menu_property.h"
#include "look/skin/skins.h"
#include "frame/tabs/back_queue.h"
#include "frame/tabs/label_page_component.h"
#include "look/text/utf8.h"
#include "test_support/component_messages.h"
#include "test_support/content_doubles.h"
#include "test_support/juce_session.h"
#include "test_support/pictures.h"
#include "test_support/scratch_folder.h"

namespace shell_test {

inline ::testing::Environment* const juceSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

// The content of page layouts in these tests: a security view whose code the test sets, or a
// web page.
class StandInContent : public BaseComponent {
public:
    explicit StandInContent(const juce::String& name) : BaseComponent(name) {}

    juce::String getCode() override { return code; }
    bool keyPressed(const juce::KeyPress&) override {
        ++keys;
        return takesKeys;
    }
    void refresh() override { ++refreshed; }

    juce::String code;
    bool takesKeys = false;
    int keys = 0;
    int refreshed = 0;
};

// The program's content types, with StandInContent for the ones these tests lay out.
inline void registerStandInContent() {
    registerContentTypes();
    for (const char* type : {"MinuteView", "KChart", "ReportList", "WebBrowser"})
        ContentFactory::getInstance().replaceCreator(
            type, [](const ContentRequest& request) { return std::make_unique<StandInContent>(request.name); });
}

class TestAccount : public CurrentAccount {
public:
    AccountRecord* currentUser() override { return loggedIn ? &record : nullptr; }
    bool isGuest() const override { return guest; }

    AccountRecord record;
    bool loggedIn = true;
    bool guest = false;
};

// Lets every page into the page list, as a row of tabs with room for all would.
class AcceptEveryPage : public CPageMgr::Listener {
public:
    bool pageAdding(const PageEntry&) override { return true; }
};

// The main content in miniature: shows a page as the program does (a fresh page container
// from a layout, the page list, the history) and records what it was asked. Until a test makes
// a row of tabs, every page is let into the page list.
class TestShell : public ShellHost, public CBackQueue::Listener {
public:
    TestShell() {
        backQueue.setListener(this);
        CPageMgr::getInstance()->setListener(&acceptEveryPage);
    }
    ~TestShell() override {
        backQueue.setListener(nullptr);
        page.reset();
    }

    // The layout a page name stands for; pages without one get an empty container.
    std::map<std::string, juce::String> layouts;

    void showPage(const std::string& name, const juce::String& code, const juce::String& blockPath,
                  int typeLinkage, const juce::String& sourceLinkage, bool noHistory) override {
        shown.push_back(juce::String(name) + "|" + code + "|" + blockPath + "|" + juce::String(typeLinkage) + "|" +
                        sourceLinkage + (noHistory ? "|noHistory" : ""));
        // The old page leaves the router before the new one enters it under the same names.
        page.reset();
        page = std::make_unique<BaseContent>();
        page->setSize(800, 600);
        if (const auto layout = layouts.find(name); layout != layouts.end())
            page->loadLayout(juce::JSON::parse(layout->second), code, blockPath, typeLinkage, sourceLinkage);
        if (auto* module = dynamic_cast<StandInContent*>(page->findMainModule()))
            module->code = code;
        if (CPageMgr::getInstance()->addPage(name, code, blockPath, typeLinkage, sourceLinkage) && !noHistory)
            backQueue.push({name, code.toStdString(), blockPath, typeLinkage, sourceLinkage, {}});
    }
    BaseContent* getPage() override { return page.get(); }
    CBackQueue& getBackQueue() override { return backQueue; }
    MainMenuComponent* getMainMenu() override { return mainMenu; }
    LabelPageComponent* getPageTabs() override { return pageTabs; }
    CurrentAccount& getAccount() override { return account; }
    bool offerKeyToSearch(const juce::KeyPress& key) override {
        ++keysOfferedToSearch;
        return searchTakesKeys;
    }
    bool login() override {
        ++logins;
        return loginSucceeds;
    }
    void quit(bool logOut) override { quits.push_back(logOut); }
    void openFormulaManager() override { ++formulaManagers; }

    bool onBack(CBackQueue*, const std::string& name, const std::string& code, const juce::String& blockPath,
                int typeLinkage, const juce::String& sourceLinkage, const juce::var&) override {
        if (name.empty())
            return true;
        if (!CPageMgr::getInstance()->hasPage(name))
            return false;
        showPage(name, juce::String::fromUTF8(code.c_str()), blockPath, typeLinkage, sourceLinkage, true);
        return true;
    }

    StandInContent* mainModule() const {
        return page != nullptr ? dynamic_cast<StandInContent*>(page->findMainModule()) : nullptr;
    }

    AcceptEveryPage acceptEveryPage;
    std::unique_ptr<BaseContent> page;
    CBackQueue backQueue;
    MainMenuComponent* mainMenu = nullptr;
    LabelPageComponent* pageTabs = nullptr;
    TestAccount account;
    std::vector<juce::String> shown;
    std::vector<bool> quits;
    int keysOfferedToSearch = 0;
    bool searchTakesKeys = false;
    int logins = 0;
    int formulaManagers = 0;
    bool loginSucceeds = false;
};

// A page with one content component marked as the page's main module.
inline juce::String mainModulePage(const char* contentName) {
    return juce::String(R"({"CONTENTNAME": ")") + contentName + R"(", "Archive": {"mainModule": true}})";
}

// While in scope, each modal dialog that starts is recorded (its title and the texts of its
// message, when it has one) and ended with the chosen result.
class ModalDialogs {
public:
    explicit ModalDialogs(int result = 0) : endWith(result) {
        CQvCommonDialog::setModalLoopHook([this](CQvCommonDialog& dialog) {
            titles.push_back(dialog.getName());
            if (onShown)
                onShown(dialog);
            dialog.exitModalState(endWith);
        });
    }
    ~ModalDialogs() { CQvCommonDialog::setModalLoopHook(nullptr); }

    int endWith;
    std::function<void(CQvCommonDialog&)> onShown;
    std::vector<juce::String> titles;
};

// A scratch current directory with the black skin as JUCE's default look-and-feel and empty
// singletons; the singletons are deleted after each test.
class ShellTest : public SkinnedFolderTest {
protected:
    ShellTest() : SkinnedFolderTest("qv_shell_test") {}

    void SetUp() override {
        SkinnedFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        registerStandInContent();
    }

    void TearDown() override {
        security_lookup::setFinder(nullptr);
        CPageMgr::deleteInstance();
        MenuPropery::deleteInstance();
        CustomMgr::deleteInstance();
        CLookAndFeelMgr::deleteInstance();
        CSkinImageMgr::deleteInstance();
        CComponentMgr::deleteInstance();
        SkinnedFolderTest::TearDown();
    }

    // Writes one picture per file of the skin image list ids (as named by the skin image
    // table) into the black skin's folder and loads the table from it.
    void writeSkinPictures(std::initializer_list<int> ids, int width = 24, int height = 24);

    // Securities the data module stands in for: code -> (code as the data module writes it,
    // index or not).
    void knowSecurities(std::map<juce::String, SecurityEntry> known) {
        security_lookup::setFinder([known](const juce::String& code, int) -> std::optional<SecurityEntry> {
            const auto found = known.find(code);
            if (found == known.end())
                return std::nullopt;
            return found->second;
        });
    }
};

}  // namespace shell_test

#include "look/images/skin_image_table.h"

inline void shell_test::ShellTest::writeSkinPictures(std::initializer_list<int> ids, int width, int height) {
    const auto folder = dir.getChildFile("res");
    for (const auto& row : skinImageRows()) {
        if (std::find(ids.begin(), ids.end(), row.id) == ids.end())
            continue;
        // Normal, mouse-over and pressed pictures in three shades, so a test can tell them apart.
        const juce::Colour shades[] = {juce::Colour(0xff102030), juce::Colour(0xff405060), juce::Colour(0xff708090)};
        for (size_t i = 0; i < row.files.size(); ++i)
            if (!folder.getChildFile(row.files[i]).existsAsFile())
                writeSolidPng(folder.getChildFile(row.files[i]), shades[i], width, height);
    }
    CSkinImageMgr::getInstance()->loadSkin(folder.getFullPathName());
}
