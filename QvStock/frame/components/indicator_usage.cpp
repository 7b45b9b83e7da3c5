/*
 * Passes a request for an indicator's usage page to the one opener installed last, and drops it
 * while that is empty.
 */
#include "frame/components/indicator_usage.h"

namespace indicator_usage {
namespace {

Opener& installed() {
    static Opener opener;
    return opener;
}

}  // namespace

void open(const juce::String& name, const juce::String& id) {
    if (installed())
        installed()(name, id);
}

void install(Opener opener) { installed() = std::move(opener); }

}  // namespace indicator_usage
