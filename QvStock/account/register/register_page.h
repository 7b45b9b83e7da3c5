// The registration page: a mobile number, its text-message code and a password make a new
// account. The service agreement opens from the link under the fields; its "同意" box decides
// whether the registration button is enabled. "已有账号 >>", or "登录" in the success message,
// leaves the dialog towards the login with 1. A failed reply enables the registration button
// again and forgets the code, so a new one must be asked for; a typing mistake found before
// sending keeps it. Message thread only.
#pragma once

#include "account/account_services.h"
#include "account/panels/phone_code_form.h"

class register_ : public PhoneCodeForm {
public:
    static constexpr int countdownStart = 120;

    register_();
    ~register_() override;

    CHvButton& getRegisterButton() noexcept { return registerButton; }
    juce::Button& getAgreementLink() noexcept { return agreementLink; }
    juce::Button& getLoginLink() noexcept { return loginLink; }
    bool isAgreed() const noexcept { return agreed; }

    void resized() override;
    void buttonClicked(juce::Button*) override;
    // The phone editor left empty shows "手机号不能为空" under it.
    void textEditorFocusLost(juce::TextEditor&) override;
    // The registration button enabled again; the message (when there is one) in a box, and
    // the code forgotten.
    void showFailure(const juce::String& message) override;

protected:
    void onSubmitted() override;
    void submit(const std::string& phone, const std::string& password) override;

private:
    void showAgreement();

    bool agreed = true;
    juce::Label agreementLabel;
    juce::HyperlinkButton agreementLink;
    CHvButton registerButton;
    juce::HyperlinkButton loginLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(register_)
};

