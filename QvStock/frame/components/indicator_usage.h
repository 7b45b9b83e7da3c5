// The usage page of a chart indicator as the charts reach it: the K-line chart's "学指标" buttons
// and "指标视频" ask for it with the indicator's name and id (its shortcut code). The web subsystem's
// video window shows it; the shell installs that window at start-up and takes it away before the
// window goes. Without an installed window, opening does nothing.
// Message thread only.
#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace indicator_usage {

using Opener = std::function<void(const juce::String& name, const juce::String& id)>;

void open(const juce::String& name, const juce::String& id);
// Replaces the installed opener; an empty one opens nothing.
void install(Opener opener);

}  // namespace indicator_usage
