/*
 * Fills the start-up hooks; after login both service sets receive the account before the watch
 * lists load, and one release function serves both logout and data end.
 */
#include "shell/main/program_hooks.h"

#include "account/account_services.h"
#include "drawing/drawing_content_types.h"
#include "quotes/quote_content_types.h"

StartupSequence::Hooks programHooks() {
    StartupSequence::Hooks hooks;
    hooks.afterLogin = [] {
        installQuoteListServices(&account_services::account());
        installDrawingServices(&account_services::account());
        loadWatchLists();
    };
    hooks.reloadData = reloadUserLists;
    hooks.beforeDataEnd = releaseQuoteListServices;
    hooks.afterLogout = releaseQuoteListServices;
    return hooks;
}
