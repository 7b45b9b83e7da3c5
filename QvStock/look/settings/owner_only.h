// Folders that hold a user's own data (settings, the chosen skin) are reachable by that user
// alone; files in them are written with mode 0600 (see platform/file_save.h).
#pragma once

#include <juce_core/juce_core.h>

// Makes sure the folder exists and only its owner may enter it: a missing folder is created
// (with its missing parents) and given mode 0700; an existing one of this user loses any
// access for group and others. False when the folder cannot be made, is a link or a file, or
// still lets others in; the caller then writes nothing there.
bool makeOwnerOnlyFolder(const juce::File& folder);
