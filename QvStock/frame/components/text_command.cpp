/*
 * Carries a number and a text to a handler on the message thread, through a target shared by the
 * link and its pending calls.
 */
#include "frame/components/text_command.h"

#include <atomic>

#include <juce_events/juce_events.h>

// Outlives the link while a posted command refers to it.
struct TextCommandLink::Target {
    explicit Target(Handler h) : handler(std::move(h)) {}

    const Handler handler;
    std::atomic<bool> alive{true};
};

TextCommandLink::TextCommandLink(Handler handler) : target(std::make_shared<Target>(std::move(handler))) {}

TextCommandLink::~TextCommandLink() {
    JUCE_ASSERT_MESSAGE_THREAD
    target->alive = false;
}

void TextCommandLink::post(int commandId, const juce::String& text) const {
    // Captures the shared target, not the link, so the flag can still be read after the link is
    // gone.
    juce::MessageManager::callAsync([receiver = target, commandId, text] {
        if (receiver->alive)
            receiver->handler(commandId, text);
    });
}
