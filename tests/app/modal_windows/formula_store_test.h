// The fixture of the tests that open the program's dialogs under the user's own keys and pointer:
// a scratch folder with the black skin, a formula store there with the group 均线型 holding a
// system formula (EXPMA) and a user's (我的均线), and the X server's test extension at hand.
#pragma once

#include <memory>

#include "formula_editor/manager/formula_manager.h"
#include "formula_editor/text/gbk_bridge.h"
#include "look/desktop/queued_x_events.h"
#include "look/text/utf8.h"
#include "test_support/real_input.h"
#include "test_support/scratch_folder.h"

class FormulaStoreTest : public SkinnedFolderTest {
protected:
    static constexpr std::uint32_t kFileConstant = 523124044;

    using SkinnedFolderTest::SkinnedFolderTest;

    void SetUp() override {
        SkinnedFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(real_input::available()) << "the X server has no test extension";
        const auto folder = dir.getChildFile("Formula");
        ASSERT_TRUE(folder.createDirectory().wasOk());
        store = std::make_unique<formula::CFormulaMgr>(folder.getFullPathName().toStdString(), kFileConstant);
        store->addGroup(formula_text::toGbkDroppingOthers(utf8(u8"均线型")), 0);
        add("EXPMA", true);
        add(u8"我的均线", false);
        ASSERT_TRUE(store->saveFormula()) << store->lastError();
    }
    void TearDown() override {
        store.reset();
        SkinnedFolderTest::TearDown();
    }

    void add(const char* name, bool system) {
        auto f = formula::makeFormula(0);
        f->setName(formula_text::toGbkDroppingOthers(utf8(name)));
        f->setSource("M:MA(CLOSE,5);");
        f->setGroupName(formula_text::toGbkDroppingOthers(utf8(u8"均线型")));
        f->setSystem(system);
        store->addFormula(std::move(f));
    }

    // Once the program's display is open: X events read ahead by a call that waited for the server
    // are handled, as the program has it.
    void watchQueuedEvents() {
        if (queuedEvents == nullptr)
            queuedEvents = std::make_unique<QueuedXEventsWatch>();
    }

    std::unique_ptr<formula::CFormulaMgr> store;
    FormulaManagerListener owner;

private:
    std::unique_ptr<QueuedXEventsWatch> queuedEvents;
};
