#include "shell/main/program_hooks.h"

#include "account/users/user_mgr.h"
#include "drawing/drawing_content_types.h"
#include "quotes/quote_content_types.h"

StartupSequence::Hooks programHooks() {
    StartupSequence::Hooks hooks;
    hooks.afterLogin = [] {
        installQuoteListServices(CUserMgr::getInstance());
        installDrawingServices(CUserMgr::getInstance());
        loadWatchLists();
    };
    hooks.reloadData = reloadUserLists;
    hooks.beforeDataEnd = releaseQuoteListServices;
    hooks.afterLogout = releaseQuoteListServices;
    return hooks;
}
