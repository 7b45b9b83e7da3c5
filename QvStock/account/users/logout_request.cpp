/*
 * Runs one logout and reports its end once. The constructor puts up the progress box, if it is
 * given a component to cover, and sends the request; the reply, or a failure to start, is posted
 * to the message loop and reaches end(), which removes the box and makes the call. The posted
 * calls hold a weak reference, so deleting the request beforehand cancels the report.
 */
#include "account/users/logout_request.h"

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

// The box over the window: the text and a running bar, taking no clicks and no keys.
class LogoutRequest::Progress : public juce::Component {
public:
    static constexpr int boxWidth = 260;
    static constexpr int boxHeight = 90;

    explicit Progress(juce::Component& over) {
        setInterceptsMouseClicks(false, false);
        setWantsKeyboardFocus(false);
        addAndMakeVisible(bar);
        const auto centre = over.getLocalBounds().getCentre();
        setBounds(centre.x - boxWidth / 2, centre.y - boxHeight / 2, boxWidth, boxHeight);
        setAlwaysOnTop(true);
        over.addAndMakeVisible(this);
    }
    ~Progress() override {
        if (auto* parent = getParentComponent())
            parent->removeChildComponent(this);
    }

    void paint(juce::Graphics& g) override {
        const auto box = getLocalBounds().toFloat().reduced(0.5f);
        g.setColour(findColour(colour_ids::bubbleBackground));
        g.fillRoundedRectangle(box, 8.0f);
        g.setColour(findColour(colour_ids::bubbleBorder));
        g.drawRoundedRectangle(box, 8.0f, 1.0f);
        g.setColour(findColour(colour_ids::bubbleText));
        g.setFont(18.0f);
        g.drawText(progressText(), getLocalBounds().removeFromTop(50), juce::Justification::centred, true);
    }
    void resized() override { bar.setBounds(getLocalBounds().reduced(20, 0).withTop(52).withHeight(14)); }

private:
    // Below 0: the bar runs without a known end.
    double unknown = -1.0;
    // The bar keeps a reference to unknown, which must therefore be declared before it.
    juce::ProgressBar bar{unknown};
};

const juce::String& LogoutRequest::progressText() {
    static const juce::String text = utf8("正在退出登录…");
    return text;
}

LogoutRequest::LogoutRequest(const UserRecord& record, juce::Component* over, Ended endedCall,
                             CHttpInterface::Endpoint endpoint)
    : ended(std::move(endedCall)), client(std::move(endpoint)) {
    // Here, once every member (the weak references' master among them) is made.
    self = this;
    if (over != nullptr)
        progress = std::make_unique<Progress>(*over);
    client.setListener(this);
    // The failure is posted rather than reported directly, so that ended does not run inside the
    // constructor, before the caller has the request.
    if (!client.logout(record))
        juce::MessageManager::callAsync([request = self] {
            if (request != nullptr)
                request->end(false);
        });
}

// The client member is destroyed after this body runs, and by then it has no listener to call
// back.
LogoutRequest::~LogoutRequest() { client.setListener(nullptr); }

juce::Component* LogoutRequest::getProgress() const noexcept { return progress.get(); }

void LogoutRequest::onHttpReply(int requestId, const std::string&) {
    // The content of the reply is not looked at: a reply with this id counts as answered.
    const bool answered = requestId == CHttpInterface::logoutRequest;
    juce::MessageManager::callAsync([request = self, answered] {
        if (request != nullptr)
            request->end(answered);
    });
}

void LogoutRequest::end(bool answered) {
    // The box goes first, while this object surely still exists. Since exchange() empties ended, a
    // second end() reports nothing.
    progress.reset();
    // The call may delete this request.
    if (auto call = std::exchange(ended, nullptr))
        call(answered);
}
