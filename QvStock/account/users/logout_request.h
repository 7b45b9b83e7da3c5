// One account's logout, sent without holding the message thread: the request runs on the account
// service client's worker while a box over the given window says "正在退出登录…" with a running
// bar, and the window goes on answering its input. Its end (the service's answer, a failure, the
// client's time-out, or the cancel at the program's end) comes back on the message thread as one
// call of `ended`, with whether the service answered; the box goes before that call. Deleting the
// request before it ended cancels nothing and calls nothing: it waits for the worker, at most the
// client's time-out (at once after CHttpInterface::cancelAll()). Message thread only.
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/service/http_interface.h"
#include "account/users/user_record.h"

class LogoutRequest : private CHttpInterface::Listener {
public:
    using Ended = std::function<void(bool answered)>;
    static const juce::String& progressText();

    // Sends the logout of the record; over may be null (no box shows).
    LogoutRequest(const UserRecord& record, juce::Component* over, Ended ended,
                  CHttpInterface::Endpoint endpoint = CHttpInterface::Endpoint::fromSettings());
    ~LogoutRequest() override;

    // The box while it shows; null once the request ended (or when it had no window).
    juce::Component* getProgress() const noexcept;

private:
    class Progress;
    // On the worker: hands the end to the message thread.
    void onHttpReply(int requestId, const std::string& reply) override;
    void end(bool answered);

    std::unique_ptr<Progress> progress;
    Ended ended;
    CHttpInterface client;
    // What the worker hands the end to; made on the message thread.
    juce::WeakReference<LogoutRequest> self;
    JUCE_DECLARE_WEAK_REFERENCEABLE(LogoutRequest)
    JUCE_DECLARE_NON_COPYABLE(LogoutRequest)
};
