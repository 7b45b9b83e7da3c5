// Per-user component settings: the small things components remember between runs (side
// panels extended, chart periods and styles, the notification sound), kept as one JSON
// object per user in "UserCustom/<user name>/customArchive.json" under the current
// directory. Each property of the object is one archive, stored and returned as its owner
// gave it.
//
// The store is bound to the user it was loaded for: saving writes that user's file, whoever
// is logged in by then. Writes replace the file atomically, owner-only in owner-only folders;
// a file that does not parse or holds no JSON object is set aside (damaged_files.h) and never
// overwritten; a user name that is not a plain folder name ("/", "\", "..") gets no file at
// all, its settings live in memory only. A change is written a moment after it is made (changes
// close together in one write), so that a write that fails is told while the user is there
// (unsaved_changes.h); the settings are written again when the store goes.
// Message thread only, apart from creating and deleting the singleton.
#pragma once

#include <juce_events/juce_events.h>

class CustomMgr : private juce::Timer {
public:
    JUCE_DECLARE_SINGLETON(CustomMgr, false)

    static constexpr const char* kFileName = "customArchive.json";
    static constexpr const char* kFolderName = "UserCustom";

    CustomMgr() = default;
    // Saves, then forgets the settings.
    virtual ~CustomMgr();

    // Reads the settings of the named user (an empty name: the settings of no user, directly
    // in "UserCustom") and binds the store to that user's file. A store bound to another
    // user is saved to its own file first. True when the file existed and was read;
    // otherwise the store starts empty (and a damaged file is set aside, or, when it cannot
    // be moved, left alone: the settings then live in memory only).
    bool load(const juce::String& userName);

    // The file load(userName) reads: "UserCustom/<name>/customArchive.json" ("UserCustom/
    // customArchive.json" for the empty name), a default File for a name that is not a plain
    // folder name.
    static juce::File fileFor(const juce::String& userName);

    // Writes the store to the file it was loaded from, creating the user's folder. False
    // when nothing was written (never loaded, no file for the user name, write failed).
    bool save();

    // Result becomes a deep copy of the archive of that name, or void when there is none; it
    // keeps its value when the store holds nothing at all.
    void getArchive(const juce::String& name, juce::var& result) const;
    // Stores a deep copy of the value; ignored for an empty name. The store is written
    // kSaveDelayMs later, with the other changes made until then.
    void setArchive(const juce::String& name, const juce::var& value);
    static constexpr int kSaveDelayMs = 1000;

    // The file the store was loaded from and will be saved to; a default File when none.
    const juce::File& getSettingsFile() const noexcept { return file_; }

private:
    void timerCallback() override;

    juce::var settings_;
    juce::File file_;
    juce::File root_;  // "UserCustom", the folder of every user's folder

    JUCE_DECLARE_NON_COPYABLE(CustomMgr)
};
