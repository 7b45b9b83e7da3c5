// The start-up login page as far as the guest goes: the product's logo and title, the "游客登录"
// button and, once the guest login is under way, the progress of the pre-market loading. The
// account subsystem replaces it with the full login page. The page only shows; its listener
// logs in and loads. Message thread only.
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/dialogs/common_dialog.h"

class GuestLoginPage : public juce::Component {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The guest-login button (or, after a failure, the retry button) was pressed.
        virtual void guestLoginRequested() = 0;
    };

    explicit GuestLoginPage(Listener& listener);
    ~GuestLoginPage() override;

    // The login is under way: the button gives way to the progress bar.
    void showLoading();
    // 0 to 1.
    void setProgress(double value);
    // The loading failed: the failure text and the button, now offering a retry.
    void showFailure(const juce::String& text);

    juce::Button& getLoginButton() noexcept { return loginButton; }
    bool isLoading() const noexcept { return progressBar.isVisible(); }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    Listener& listener;
    juce::Image background;
    juce::Image logo;
    juce::TextButton loginButton;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
    juce::Label status;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GuestLoginPage)
};

// The non-modal frame of the start-up login page: on the desktop, without a title, with a close
// button that runs the close action.
class LoginWindow : public CQvCommonDialog {
public:
    LoginWindow(juce::Component& page, std::function<void()> onClose);

    void closeButtonPressed() override;

private:
    std::function<void()> closeAction;
};
