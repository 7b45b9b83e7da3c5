// Names that come from outside the program (user names, picture names) and become one
// component of a file path.
#pragma once

#include <juce_core/juce_core.h>

// True when the name can stand as a single file or folder name below a folder of ours: it is
// not empty, not "." or "..", and holds no "/", "\" or control character.
bool isPlainFileName(const juce::String& name);
