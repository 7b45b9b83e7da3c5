// Whole-file replacement that never leaves a half-written file behind.
#pragma once

#include <juce_core/juce_core.h>

// Writes the text (UTF-8) to a temporary file beside the target, flushes it to the disk and
// renames it over the target, so a reader sees either the old content or the new one. On
// failure the target is left as it was and the temporary file is removed; returns false. The
// new file gets the permission bits mode (0600 for files only this user may read).
bool replaceFileAtomically(const juce::File& target, const juce::String& text, int mode = 0644);
