// Command messages with a text: a component made WithTextCommands can be sent a command number
// and a text from any thread; the pair reaches its handleCommandMessage on the message thread. A
// command whose receiver is destroyed before the message thread gets to it is dropped. The
// framework's own command messages (a number only) stay available beside them.
//
//     class MainWindow : public WithTextCommands<juce::DocumentWindow> { ... };
//
// The sender must hold the receiver alive for the duration of the postCommandMessage call itself
// (a worker posts to the object that owns or outlives it); after the call returns, the receiver
// may go at any time. Receivers are destroyed on the message thread.
#pragma once

#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

// Hands posted commands to a handler on the message thread while the link exists.
class TextCommandLink {
public:
    using Handler = std::function<void(int commandId, const juce::String& text)>;

    explicit TextCommandLink(Handler handler);
    // Commands posted before and delivered after this are dropped.
    ~TextCommandLink();

    // Any thread.
    void post(int commandId, const juce::String& text) const;

private:
    struct Target;
    const std::shared_ptr<Target> target;

    JUCE_DECLARE_NON_COPYABLE(TextCommandLink)
};

// What takes text commands, whatever its framework class: a component that hands on a command
// it was given (a browser view passing its host's texts to its window) finds the receiver as this.
class TextCommandTarget {
public:
    // Message thread.
    virtual void handleCommandMessage(int commandId, const juce::String& text) = 0;

protected:
    ~TextCommandTarget() = default;
};

template <typename ComponentClass>
class WithTextCommands : public ComponentClass, public TextCommandTarget {
public:
    using ComponentClass::ComponentClass;
    using ComponentClass::postCommandMessage;
    using ComponentClass::handleCommandMessage;

    // Any thread.
    void postCommandMessage(int commandId, const juce::String& text) { link.post(commandId, text); }
    // Message thread; the default does nothing.
    void handleCommandMessage(int commandId, const juce::String& text) override {}

private:
    TextCommandLink link{[this](int commandId, const juce::String& text) { handleCommandMessage(commandId, text); }};
};
