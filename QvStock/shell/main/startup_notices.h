// What the start-up has to tell the user: another copy of the program running in the same run
// folder, a settings file that could not be read (before the
// login page, since the program then has no server to connect to), and the stored files that
// were set aside as damaged during the start-up (one notice once the main window shows, then
// one for each file set aside later), and the changes that could not be saved. Message thread
// only.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "look/settings/damaged_files.h"
#include "look/settings/unsaved_changes.h"

namespace formula {
class CFormulaMgr;
}
namespace platform {
class Settings;
}

namespace startup_notices {

// Shows modally that another copy of the program runs in the run folder, so this one ends.
void tellAnotherCopyRuns(const juce::File& runFolder);

// The notice for settings that did not load (which file, and why); empty when they loaded.
juce::String settingsProblem(const platform::Settings& settings);
// Logs and shows the settings notice modally when there is one; true when it did.
bool tellSettingsProblem(const platform::Settings& settings);

// Adds the files that the data module's cache and the formula store set aside to the list of
// damaged files (they have logged them themselves).
void collectSetAsideStores(const formula::CFormulaMgr& formulas);

// The notice for the damaged files.
juce::String damagedFilesNotice(const std::vector<damaged_files::Entry>& entries);
// Shows the damaged files not shown yet in one modal notice; nothing when there are none.
void tellDamagedFiles();

// The notice for changes that could not be saved: which stores, and why.
juce::String unsavedChangesNotice(const std::vector<unsaved_changes::Entry>& entries);
// Shows the unsaved changes not shown yet in one modal notice; nothing when there are none.
void tellUnsavedChanges();

}  // namespace startup_notices
