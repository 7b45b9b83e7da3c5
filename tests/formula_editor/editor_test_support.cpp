/*
 * Makes formula stores in a scratch directory, feeds key presses straight into components, and
 * records what the editor and its dialogs report. Text enters the stores as GBK through gbk() and
 * comes back as UTF-8 when a previewed name is recorded. Key presses go to keyPressed directly, so
 * they reach the target whether or not it has the keyboard focus.
 */
#include "editor_test_support.h"

#include "formula/gbk_text.h"
#include "formula_editor/text/gbk_bridge.h"
#include "formula_editor/widgets/tip_dialog.h"
#include "test_support/content_doubles.h"

namespace {

// The other subsystems' content types stand as stubs; pages such as "kline.json" lay out.
const auto* const juceSession =
    ::testing::AddGlobalTestEnvironment(new ContentSession(registerContentTypesWithSubsystemStubs));

}  // namespace

std::string gbk(const char* utf8Text) { return formula::utf8ToGbk(utf8Text); }

std::unique_ptr<formula::CFormulaMgr> EditorTest::makeStore() const {
    const auto folder = dir.getChildFile("Formula");
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(folder.createDirectory().wasOk());
    return std::make_unique<formula::CFormulaMgr>(folder.getFullPathName().toStdString(), kTestFileConstant);
}

std::unique_ptr<formula::CFormulaMgr> EditorTest::makeUnwritableStore() const {
    const auto notAFolder = dir.getChildFile("FormulaFile");
    // A plain file takes the name, so no file can be created beneath it, whatever rights the user
    // running the tests has.
    EXPECT_TRUE(notAFolder.replaceWithText("a file where the store's folder should be"));
    return std::make_unique<formula::CFormulaMgr>(notAFolder.getFullPathName().toStdString(), kTestFileConstant);
}

formula::FormulaPtr addStoredFormula(formula::CFormulaMgr& store, int type, const char* name, const char* source,
                                     const char* note) {
    formula::FormulaPtr f = formula::makeFormula(type);
    f->setName(gbk(name));
    f->setSource(gbk(source));
    f->setNote(gbk(note));
    f->setMainChart(type != 0);
    store.addFormula(f);
    return f;
}

juce::KeyPress keyFor(juce::juce_wchar c) { return juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c); }

void typeText(juce::Component& target, const juce::String& text) {
    // Steps by whole characters, not bytes, so a Chinese character is sent as one key press.
    for (auto p = text.getCharPointer(); !p.isEmpty();) {
        const juce::juce_wchar c = p.getAndAdvance();
        if (c == '\n')
            pressKey(target, juce::KeyPress::returnKey);
        else
            target.keyPressed(keyFor(c));
    }
}

void pressKey(juce::Component& target, int keyCode, juce::ModifierKeys modifiers) {
    target.keyPressed(juce::KeyPress(keyCode, modifiers, 0));
}

bool RecordingEditorListener::nameExists(const juce::String& name) {
    return std::find(known.begin(), known.end(), name) != known.end();
}

void RecordingEditorListener::formulaCreated(const formula::FormulaPtr& formula) { created.push_back(formula); }

void RecordingEditorListener::previewFormula(formula::CFormula* formula) {
    previewedNames.push_back(formula_text::fromGbk(formula->getName()));
}

void RecordingEditorListener::selectItem(const juce::String& name, int level) {
    selected.push_back(name + ":" + juce::String(level));
}

int RecordingEditorListener::notifications() const {
    // nameExists and currentName are questions to the listener and do not count.
    return static_cast<int>(created.size() + modified.size() + previewedNames.size() + selected.size()) + cancelled +
           refreshed;
}

// The hook holds this, so the recorder must stay where it was built. Title and tip are noted
// before answer runs, because answer may end the dialog. Dialogs with other content add a title
// but no tip.
DialogRecorder::DialogRecorder(std::function<void(CQvCommonDialog&)> answer)
    : hook([this, answer](CQvCommonDialog& dialog) {
          titles.push_back(dialog.getName());
          if (auto* tip = dynamic_cast<CTipDialog*>(dialog.getContentComponent()))
              tips.push_back(tip->getHeadline() + "|" + tip->getDetail());
          answer(dialog);
      }) {}

// For a program /b/tests/t the two parent steps lead to /b, and the result is /b/screenshots.
juce::File screenshotFolder() {
    // The test program lies in <build folder>/tests; the tests change the current directory, so
    // the program's path is read from the system rather than made from a relative start.
    return juce::File("/proc/self/exe").getLinkedTarget().getParentDirectory().getParentDirectory().getChildFile(
        "screenshots");
}

void saveScreenshot(const juce::Image& image, const juce::String& fileName) {
    const auto folder = screenshotFolder();
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto file = folder.getChildFile(fileName);
    // FileOutputStream appends to a file that exists, so an old picture must go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}
