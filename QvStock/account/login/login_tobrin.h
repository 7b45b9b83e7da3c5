// The password login page of the second product line: the user logs in with a phone number or
// a "qv" account name and a password, and may let the page remember the password (a remembered
// password never enters the editor: it shows a placeholder, and the login sends the stored
// one). After the service accepted an account login, the page looks at the service tier and
// period the reply carries: when a paid tier has not begun yet, the service-period notice says
// so and offers a guest login instead; closing the notice goes on with the account login.
// Message thread only.
#pragma once

#include "account/login/login_page.h"

class CLoginTobrin : public login {
public:
    CLoginTobrin();

    bool accountLogin() override;
    bool guestLogin() override;
    void handleLoginReply(int requestId, const juce::String& reply) override;
    void setControlsEnabled(bool enabled) override;

    // For an accepted login reply: when its tier is 120 or 121, or 122 for an account login,
    // and its service starts after the reply's "appsso" (the service's now), shows the notice;
    // true when the user chose the guest login there (which is then under way), and when the
    // tier or the period cannot be read (account_reply): then the reply is refused as one that
    // cannot be read. False for every other reply: the login goes on as it is.
    bool checkServicePeriod(const juce::String& reply);

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    // The user box's text, trimmed, when it is a phone number or a "qv" name; otherwise the tip
    // under the box says what is wrong and the result is empty.
    juce::String checkedName();
};
