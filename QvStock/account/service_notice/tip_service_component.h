// The service-period notice: after an account login, when the user's paid service tier has not
// begun yet, the login page tells the user the tier, the service period and from when the
// account can log in, and offers a guest login for the free content. Times are the login
// reply's counts of seconds since 1970-01-01 UTC, shown in local time. The customer-service
// telephone is the setting "service.telephone". Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/hv_button.h"

class CTipServiceComponent : public juce::Component, private juce::Button::Listener {
public:
    // Which button shows: 1 "确 定", 2 "游客登录", any other value neither.
    enum ButtonKind { confirmButton = 1, guestButton = 2 };

    // The name of a tier: 120 "三星服务", 121 "四星服务", 122 "五星服务", else empty.
    static juce::String tierName(int tier);
    // A count of seconds as "2019年01月01日 08:00" in local time; a text that is no number
    // reads as 0.
    static juce::String localTimeText(const juce::String& seconds);
    // The notice's paragraph: the tier in red, the period, the start in red, and the telephone.
    static juce::AttributedString noticeText(int tier, const juce::String& start, const juce::String& end,
                                             const juce::String& telephone);

    CTipServiceComponent(int buttonKind, bool showText, int tier, const juce::String& start, const juce::String& end);
    ~CTipServiceComponent() override;

    juce::Button& getConfirmButton() noexcept { return confirm; }
    juce::Button& getGuestButton() noexcept { return guest; }
    // Empty when the text is not shown.
    const juce::AttributedString& getNotice() const noexcept { return notice; }

    void paint(juce::Graphics&) override;

private:
    void buttonClicked(juce::Button*) override;

    const int buttonKind;
    juce::AttributedString notice;
    CHvButton confirm;
    CHvButton guest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CTipServiceComponent)
};

// The notice in a modal dialog of 700 x 400 with a close button only; 1 when its button was
// pressed, 0 when the dialog was closed.
int showServiceNotice(int buttonKind, bool showText, int tier, const juce::String& start, const juce::String& end);
