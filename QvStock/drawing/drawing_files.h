// Where the drawing tools keep their files: "UserCustom/<account>/DrawLine" under the current
// directory ("UserCustom/DrawLine" when nobody is logged in), the drawn lines of each security
// in "<code>.json" and the tool default styles in "LineOption.json".
//
// Names from outside (the account name, a security code) become a path component only when
// they are plain file names ("/", "\", ".." and control characters are not): otherwise there
// is no file at all and the caller keeps its data in memory only. A file that cannot be read
// is renamed aside as "<name>.damaged" (damaged_files.h) before anything is written there.
// The folders are the user's alone (0700, "UserCustom" and the account's folder included) and
// the files are written with mode 0600.
// Message thread only.
#pragma once

#include <juce_core/juce_core.h>

class CurrentAccount;

namespace drawing_files {

// The account whose folder is used; null for none. Not owned; it must outlive its use here.
void setAccount(CurrentAccount* account);

// The DrawLine folder of the current account; a default File when there is none (no current
// directory, or an account name that is not a plain file name).
juce::File drawLineFolder();

// The file of a security code in the folder; a default File when the folder is a default File
// or the code is not a plain file name.
juce::File linesFile(const juce::File& folder, const juce::String& code);

// "LineOption.json" in the folder; a default File when the folder is a default File.
juce::File optionsFile(const juce::File& folder);

// Writes the text as the whole file (atomically, mode 0600), making its folders up from
// "UserCustom" owner-only first. False when nothing was written; the failure is reported to the
// user as unsaved drawings (unsaved_changes.h).
bool write(const juce::File& file, const juce::String& text);

// Renames a file that could not be read aside, logs why and lists it for the user's notice
// (damaged_files::setAside). False when it could not be moved: the caller must then not write
// over it.
bool setAside(const juce::File& file, const juce::String& reason);

}  // namespace drawing_files
