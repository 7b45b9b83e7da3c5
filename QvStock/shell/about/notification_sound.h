// The program's notification sound: a short two-note chime of its own, synthesised into a WAV
// file at build time and played from "res/audio/WindowsNotify.wav" under the current directory.
#pragma once

#include <juce_core/juce_core.h>

// "res/audio/WindowsNotify.wav" under the current directory.
juce::File notificationSoundFile();

// Writes the chime (44.1 kHz, 16 bits, stereo, under half a second) to the file, replacing it
// and creating its folder. False when it cannot be written.
bool writeNotificationSound(const juce::File& file);
