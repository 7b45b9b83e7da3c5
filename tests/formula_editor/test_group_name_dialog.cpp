// The group name dialog: its length check, its refusals, the offer after a creation, and a new
// formula named like a formula no tree lists, through the manager's "新建" on a group.
#include "manager_fixture.h"

#include "formula_editor/widgets/tip_dialog.h"

namespace {

// Writes each action the dialog asks for as one string, such as "rename:新名", so that a test can
// compare the kind, arguments and order of the calls in one go. The two questions, nameExists and
// currentItemText, leave no trace in calls.
class RecordingGroupOwner : public CNewFormulaGroupComponent::CListener {
public:
    bool addGroup(const juce::String& name, int& category) override {
        calls.push_back("add:" + name);
        // This value has to travel through the dialog: it returns as the 1 in "editor:0:1:新组".
        category = 1;
        return addResult;
    }
    bool renameGroup(const juce::String& name) override {
        calls.push_back("rename:" + name);
        return true;
    }
    bool nameExists(const juce::String& name) override { return name == utf8(u8"已有"); }
    void selectByName(const juce::String& name, int level) override {
        calls.push_back("select:" + name + ":" + juce::String(level));
    }
    void openEditor(int mode, int category, const juce::String& group, formula::FormulaPtr) override {
        calls.push_back("editor:" + juce::String(mode) + ":" + juce::String(category) + ":" + group);
    }
    // The rename row that types 旧组 matches this text, which makes it the case of a name left
    // unchanged.
    juce::String currentItemText() override { return utf8(u8"旧组"); }

    std::vector<juce::String> calls;
    bool addResult = true;
};

// Runs the dialog in its frame; inside, types the name and runs act, and the tip dialogs that
// follow are answered with tipAnswer.
struct GroupDialogRun {
    int result = 0;
    std::vector<juce::String> tips;
};

// The hook is entered once for the frame and again for each tip dialog, so one function plays both
// parts. A result of -5 is set here and not by the dialog: it means that OK left the dialog open.
GroupDialogRun runGroupDialog(RecordingGroupOwner& owner, int mode, const juce::String& name, int tipAnswer) {
    GroupDialogRun run;
    CNewFormulaGroupComponent dialog(utf8(u8"条件选股"), mode);
    dialog.setListener(&owner);
    dialog.setSize(360, 170);
    CModifiableTipDlg frame("t", "t", &dialog, juce::DocumentWindow::closeButton);
    frame.setListener(&dialog);
    bool first = true;
    WhileModal hook([&](CQvCommonDialog& d) {
        // The flag is cleared before the click because the click may open a tip dialog, whose
        // modal loop enters this hook again while the first call is still delivering messages.
        if (std::exchange(first, false)) {
            dialog.getNameField().setText(name, true);
            dialog.getOkButton().triggerClick();
            // triggerClick only posts the click, so it has to be delivered here, while the frame
            // is still modal.
            run_until::deliverPosted();
            // An accepted name has already ended the modal state with the dialog's own result,
            // which must not be overwritten.
            if (d.isCurrentlyModal(false))
                d.exitModalState(-5);
            return;
        }
        if (auto* tip = dynamic_cast<CTipDialog*>(d.getContentComponent()))
            run.tips.push_back(tip->getHeadline() + "|" + tip->getDetail());
        d.exitModalState(tipAnswer);
    });
    run.result = frame.runModal();
    return run;
}

using GroupDialogTest = ManagerTest;

TEST_F(GroupDialogTest, ChecksTheLengthAsTheUserTypes) {
    CNewFormulaGroupComponent dialog(utf8(u8"技术指标"), CNewFormulaGroupComponent::newGroup);
    dialog.setSize(360, 170);
    auto& field = dialog.getNameField();
    // Sixteen characters is the longest name without a warning. The limit counts characters, not
    // bytes, so one more Chinese character makes 17 and shows the tip.
    field.setText(juce::String::repeatedString(utf8(u8"组"), 16), true);
    // The text field reports a change through a posted message, so the tip is up to date only
    // after delivery.
    deliverPostedMessages();
    EXPECT_FALSE(dialog.getLengthTip().isVisible());
    field.moveCaretToEnd();
    field.insertTextAtCaret(utf8(u8"多"));
    deliverPostedMessages();
    EXPECT_EQ(field.getText().length(), 17);
    EXPECT_TRUE(dialog.getLengthTip().isVisible());
    EXPECT_EQ(dialog.getLengthTip().getText(), utf8(u8"已超出字数限制，请调整！"));
    EXPECT_EQ(field.findColour(juce::TextEditor::backgroundColourId), juce::Colour(251, 234, 235));
    RecordingGroupOwner owner;
    dialog.setListener(&owner);
    dialog.confirm();
    EXPECT_TRUE(owner.calls.empty()) << "a name too long is not offered";
    // An empty field hides the length tip but is refused as well, so a hidden tip alone does not
    // mean that the name can be confirmed.
    field.setText("", true);
    deliverPostedMessages();
    dialog.confirm();
    EXPECT_TRUE(owner.calls.empty()) << "nor an empty one";
    EXPECT_FALSE(dialog.getLengthTip().isVisible());
}

TEST_F(GroupDialogTest, CreatesRenamesAndRefusesTakenNames) {
    struct Case {
        int mode;
        const char* name;
        int tipAnswer;
        // 0 when the dialog closed itself, -5 when the hook had to close it after a refusal.
        int result;
        const char* calls;
        const char* tips;
    };
    // The first two rows differ only in the answer to the offer: 1 goes on to the editor, -1 stops
    // after the selection. A taken name gives a tip and no call, in both modes. Renaming 旧组 to
    // itself closes with 0, without a call or a tip.
    const Case cases[] = {
        {0, u8"新组", 1, 0, u8"add:新组 select:新组:2 editor:0:1:新组", u8"新建成功|现在去添加指标？"},
        {0, u8"新组", -1, 0, u8"add:新组 select:新组:2", u8"新建成功|现在去添加指标？"},
        {0, u8"已有", 1, -5, "", u8"新建失败|存在同名指标！"},
        {1, u8"旧组", 1, 0, "", ""},
        {1, u8"已有", 1, -5, "", u8"重命名失败|存在同名指标！"},
        {1, u8"新名", 1, 0, u8"rename:新名", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.name) + juce::String(c.mode));
        RecordingGroupOwner owner;
        const auto run = runGroupDialog(owner, c.mode, utf8(c.name), c.tipAnswer);
        EXPECT_EQ(run.result, c.result);
        // Joining with blanks gives one string to compare; no calls at all give the empty string
        // of the refusal rows.
        EXPECT_EQ(juce::StringArray(owner.calls.data(), static_cast<int>(owner.calls.size())).joinIntoString(" "),
                  utf8(c.calls));
        EXPECT_EQ(juce::StringArray(run.tips.data(), static_cast<int>(run.tips.size())).joinIntoString(" "),
                  utf8(c.tips));
    }
}

// "新建" on a group opens the editor for it; a name the store holds for a formula that no tree
// lists (the coloured K-line) is still refused.
TEST_F(GroupDialogTest, ANewFormulaNamedLikeAnUnlistedOneIsRefused) {
    DialogRecorder dialogs([](CQvCommonDialog& dialog) {
        auto* editor = dynamic_cast<CFormulaEditorComponent*>(dialog.getContentComponent());
        // Any dialog without an editor in it is answered with 1, so that its modal loop ends and
        // the steps below can go on.
        if (editor == nullptr) {
            dialog.exitModalState(1);
            return;
        }
        editor->getNameEditor().setText(utf8(u8"彩K"), true);
        editor->getDocument().replaceAllContent("M:MA(CLOSE,5);");
        EXPECT_FALSE(editor->save());
        EXPECT_EQ(editor->getNameErrorBox().getText(), utf8(u8"存在同名指标，请修改！"));
        dialog.exitModalState(-1);
    });
    auto manager = open();
    select(*manager, u8"空组");
    manager->newItem();
    ASSERT_FALSE(dialogs.titles.empty());
    EXPECT_EQ(dialogs.titles.front(), utf8(u8"公式编辑器-新建"));
    // The refused save must leave both sides alone: the stored formula keeps its type 3, and the
    // group gets no child.
    EXPECT_EQ(store->findFormula(gbk(u8"彩K"))->getType(), 3);
    EXPECT_EQ(find(*manager, u8"空组")->getNode().getNumChildren(), 0);
}

}  // namespace
