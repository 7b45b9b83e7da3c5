// The small labels of the formula editor: the result of a compile test, the count of characters
// a note may still take, and the red call-out under a name that is not acceptable.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// "提示(测试后方知结果)" over the outcome of the last test: green when it passed, red when it
// failed, grey before any test.
class CTestFormulaLabel : public juce::Label {
public:
    enum State { passed = 0, failed = 1, notTested = 2 };

    // An empty message is a pass ("正确：编译测试通过"); any other is a failure ("错误：" + message).
    void setResult(const juce::String& message);

    int getState() const noexcept { return state; }
    const juce::String& getMessage() const noexcept { return message; }

    void paint(juce::Graphics&) override;

private:
    juce::String message;
    int state = notTested;
};

// "您还可以输入" + count + "个字符", right-aligned, the count in red.
class CInputTipLabel : public juce::Label {
public:
    void setRemaining(int count);
    int getRemaining() const noexcept { return remaining; }

    void paint(juce::Graphics&) override;

private:
    int remaining = 1000;
};

// A red box with an arrow pointing up at the control above it, holding a white message.
class CInputTipBox : public juce::Component {
public:
    // The owner shows the box afterwards.
    void setText(const juce::String& newText) { text = newText; }
    const juce::String& getText() const noexcept { return text; }

    void paint(juce::Graphics&) override;

private:
    juce::String text;
};
