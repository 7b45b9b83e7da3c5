/*
 * Logs at most one record about the settings: an error when they were not loaded, otherwise a
 * warning when others can read the file.
 */
#include "module_settings.h"

#include "module_log.h"
#include "platform/settings.h"

namespace qvdata {

void reportSettingsProblems(const platform::Settings& settings) {
    if (!settings.loaded()) {
        QVLOG_ERROR("settings file unusable, no service is connected: " << settings.error());
        // Without loaded settings the permission warning would add nothing.
        return;
    }
    if (settings.readableByOthers())
        QVLOG_WARN("settings file " << settings.file().string()
                                    << " can be read by other users although it holds the gateway credentials:"
                                       " make it readable by its owner only (chmod 600)");
}

}  // namespace qvdata
