// What the module says about the settings file it runs on: the file it could not use, or a
// file that other users may read although it holds the gateway credentials.
#pragma once

namespace platform {
class Settings;
}

namespace qvdata {

// Logs an ERROR naming the file and the reason when the settings were not loaded (the
// module then connects nowhere), and a WARN when the file is readable by other users.
void reportSettingsProblems(const platform::Settings& settings);

}  // namespace qvdata
