/*
 * Hands pop-up requests to the opener installed last; open() returns nothing, so callers cannot
 * tell whether one was there.
 */
#include "frame/components/web_popup.h"

namespace web_popup {
namespace {

Opener& installed() {
    static Opener opener;
    return opener;
}

}  // namespace

void open(const juce::String& address, bool wrap, const juce::String& title) {
    if (installed())
        installed()(address, wrap, title);
}

void install(Opener opener) { installed() = std::move(opener); }

}  // namespace web_popup
