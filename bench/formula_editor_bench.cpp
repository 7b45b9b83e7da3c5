// The formula editor on a 2,000-line formula that compiles:
//  - one keystroke in the code editor: the edit, the colours of the lines on screen and the
//    completion lookup (a letter typed behind "MA", then taken back, in turn), beside the bare
//    tokeniser over the lines the keystroke colours again;
//  - the same keystroke with the editor painted, beside drawing those lines' text in one colour;
//  - the editor's check (the controls copied into the formula, then compiled), beside
//    CFormula::compile of the same text.
// Runs without a display; the black skin's fonts are used as in the program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "look/skin/skins.h"
#include "formula/formula.h"
#include "formula/formula_store.h"
#include "formula/gbk_text.h"
#include "formula_editor/code_editor/code_editor_ctrl.h"
#include "formula_editor/code_editor/code_tokeniser.h"
#include "formula_editor/editor/formula_editor_component.h"

namespace {

constexpr int kLines = 2000;
// The line the keystrokes go to: it reads "V1001:=MA(CLOSE,...", the caret stands behind "MA".
constexpr int kEditedLine = 1001;
constexpr int kCaretIndex = 9;

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "formula_editor_bench: %s\n", what);
    std::abort();
}

// Variables over moving averages and references, a comment on every seventh line, one output.
juce::String bigFormula() {
    juce::StringArray lines;
    lines.add("V0:=MA(CLOSE,5);");
    for (int i = 1; i < kLines - 1; ++i) {
        if (i % 7 == 0)
            lines.add("V" + juce::String(i) + ":=MA(CLOSE," + juce::String(i % 20 + 2) + ")*0.5+V" + juce::String(i - 1) +
                      "*0.5+IF(CLOSE>OPEN,HIGH-LOW,0); // note " + juce::String(i));
        else
            lines.add("V" + juce::String(i) + ":=EMA(V" + juce::String(i - 1) + "," + juce::String(i % 9 + 2) +
                      ")+REF(CLOSE,1)*0.01;");
    }
    lines.add("OUT:V" + juce::String(kLines - 2) + ";");
    return lines.joinIntoString("\r\n");
}

// The program's JUCE session and skin, for the whole run.
struct Session {
    Session() { juce::LookAndFeel::setDefaultLookAndFeel(&skin); }
    ~Session() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    juce::ScopedJuceInitialiser_GUI juce;
    LookAndFeel_S1 skin;
};

// A code editor as the editor window lays it out, on the big formula, with the caret on the edited
// line and that line on screen.
struct CodeEditorBench {
    CodeEditorBench() {
        page.setSize(800, 650);
        editor.setBounds(291, 231, 488, 298);
        page.addAndMakeVisible(editor);
        editor.attachCompletionList();
        document.replaceAllContent(bigFormula());
        editor.moveCaretTo(juce::CodeDocument::Position(document, kEditedLine, kCaretIndex), false);
        if (editor.getLineText(kEditedLine).substring(kCaretIndex - 2, kCaretIndex) != "MA")
            die("the edited line is not where the caret should stand");
        colourLinesOnScreen();
    }

    // One keystroke: a letter behind "MA", or the backspace that takes it back.
    void keystroke() {
        if (typed)
            editor.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
        else
            editor.keyPressed(juce::KeyPress('X', juce::ModifierKeys(), 'X'));
        typed = !typed;
        if (!editor.getCompletionList().isVisible())
            die("the keystroke offered no completion");
    }
    // What a repaint asks of the colouring: the tokens of every line on screen.
    void colourLinesOnScreen() {
        for (int line = editor.getFirstLineOnScreen(); line <= editor.getFirstLineOnScreen() + editor.getNumLinesOnScreen();
             ++line)
            benchmark::DoNotOptimize(editor.getLineTokens(line).data());
    }

    juce::Component page;
    juce::CodeDocument document;
    CCodeEditorTokeniser tokeniser{&editor};
    CCodeEditorCtrl editor{document, &tokeniser};
    bool typed = false;
};

void BM_EditorKeystroke(benchmark::State& state) {
    CodeEditorBench bench;
    for (auto _ : state) {
        bench.keystroke();
        bench.colourLinesOnScreen();
    }
    state.counters["lines_on_screen"] = bench.editor.getNumLinesOnScreen() + 1;
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMicrosecond);

// The reference: the tokeniser alone, from the start of the first line on screen to the end of
// the last, as the keystroke colours them.
void BM_TokeniserOverLinesOnScreen(benchmark::State& state) {
    CodeEditorBench bench;
    const int first = bench.editor.getFirstLineOnScreen();
    const int last = first + bench.editor.getNumLinesOnScreen();
    const int start = juce::CodeDocument::Position(bench.document, first, 0).getPosition();
    const int stop = juce::CodeDocument::Position(bench.document, last + 1, 0).getPosition();
    CCodeEditorTokeniser tokeniser(&bench.editor);
    for (auto _ : state) {
        juce::CodeDocument::Iterator source(juce::CodeDocument::Position(bench.document, start));
        int tokens = 0;
        while (source.getPosition() < stop) {
            benchmark::DoNotOptimize(tokeniser.readNextToken(source));
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(BM_TokeniserOverLinesOnScreen)->Unit(benchmark::kMicrosecond);

void BM_EditorKeystrokeAndPaint(benchmark::State& state) {
    CodeEditorBench bench;
    juce::Image image(juce::Image::RGB, bench.editor.getWidth(), bench.editor.getHeight(), true);
    for (auto _ : state) {
        bench.keystroke();
        juce::Graphics g(image);
        bench.editor.paintEntireComponent(g, true);
    }
}
BENCHMARK(BM_EditorKeystrokeAndPaint)->Unit(benchmark::kMicrosecond);

// The reference of the painted keystroke: the same lines drawn as plain text in the same font.
void BM_PlainTextOfLinesOnScreen(benchmark::State& state) {
    CodeEditorBench bench;
    juce::Image image(juce::Image::RGB, bench.editor.getWidth(), bench.editor.getHeight(), true);
    const int first = bench.editor.getFirstLineOnScreen();
    juce::StringArray lines;
    for (int line = first; line <= first + bench.editor.getNumLinesOnScreen(); ++line)
        lines.add(bench.editor.getLineText(line));
    const juce::Font font = bench.editor.getFont();
    const int lineHeight = bench.editor.getLineHeight();
    for (auto _ : state) {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        g.setColour(juce::Colours::black);
        g.setFont(font);
        for (int i = 0; i < lines.size(); ++i)
            g.drawSingleLineText(lines[i], 40, i * lineHeight + 12);
    }
}
BENCHMARK(BM_PlainTextOfLinesOnScreen)->Unit(benchmark::kMicrosecond);

void BM_EditorCheck(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "qv_formula_editor_bench";
    formula::CFormulaMgr store(folder, 523124044u);
    CFormulaEditorComponent editor(CFormulaEditorComponent::newMode, nullptr, 0, "bench", store);
    editor.setSize(800, 650);
    editor.getNameEditor().setText("BIG", false);
    editor.getDocument().replaceAllContent(bigFormula());
    for (auto _ : state)
        if (!editor.applyAndCompile(false))
            die("the editor's check failed on the big formula");
}
BENCHMARK(BM_EditorCheck)->Unit(benchmark::kMillisecond);

// The reference: the engine's compile of the same text, already in the formula.
void BM_CompileOfTheSameText(benchmark::State& state) {
    formula::CIndicator f;
    f.setName("BIG");
    f.setSource(formula::utf8ToGbk(bigFormula().toStdString()));
    for (auto _ : state) {
        int column = 0, reserved = 0, line = 0;
        if (f.compile(column, reserved, line) != 0)
            die("the big formula does not compile");
    }
}
BENCHMARK(BM_CompileOfTheSameText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Session juceSession;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
