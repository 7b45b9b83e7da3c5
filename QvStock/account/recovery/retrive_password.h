// Password recovery: the user proves the bound mobile number with a text-message code and sets a
// new password, all on one page (RetrivePswFir) inside the dialog's content (RetrivePassword).
// "直接登录", or "登录" after a successful reset, ends the dialog with 1. A failed reply keeps the
// received code. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/panels/phone_code_form.h"

class RetrivePswFir : public PhoneCodeForm {
public:
    static constexpr int countdownStart = 60;

    RetrivePswFir();
    ~RetrivePswFir() override;

    CHvButton& getNextButton() noexcept { return nextButton; }
    juce::Button& getLoginLink() noexcept { return loginLink; }
    juce::Button& getShowPasswordButton() noexcept { return showPasswordButton; }

    void resized() override;
    void buttonClicked(juce::Button*) override;

protected:
    void onSubmitted() override;
    void submit(const std::string& phone, const std::string& password) override;

private:
    CHvButton nextButton;
    juce::HyperlinkButton loginLink;
    juce::ImageButton showPasswordButton;
    bool showPassword = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RetrivePswFir)
};

// The recovery dialog's content: the one page at its full size; a drag on it reaches the page.
class RetrivePassword : public juce::Component {
public:
    RetrivePassword();

    RetrivePswFir& getPage() noexcept { return page; }

    void resized() override;
    void mouseDrag(const juce::MouseEvent&) override;

private:
    RetrivePswFir page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RetrivePassword)
};

// The recovery in a modal "找回密码" dialog of 530 x 360; 1 after a reset or "直接登录".
int showPasswordRecovery();
