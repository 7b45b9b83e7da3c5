// Opening the login page: at start-up in a window of its own, modally when the user switches
// accounts from the main window; and the question before the program ends.
// Message thread only.
#pragma once

#include <memory>

#include "account/login/login_page.h"
#include "account/widgets/non_modal_dialog.h"

// Creates the login page of this build (CLoginQva) into pageHolder and a non-modal frame around
// it into dialogHolder (title "Quillfen", no title bar, dragged by the page, not taking the
// focus) and shows it. The caller gives the frame its close action and the page its listener.
void showStartupLoginWindow(std::shared_ptr<login>& pageHolder, std::shared_ptr<CNonModalDialog>& dialogHolder,
                            bool showGuestLogin);

// A login page run modally in the dialog frame, without the minimise button; 1 after a
// successful login, 0 when closed. With loadMarketData false the login completes without the
// pre-market loading.
int runLoginDialog(bool showGuestLogin, bool loadMarketData);

// Asks "确定要退出此账户？" (logOut) or "确定要退出系统？" in a "提示" message box and answers
// whether the user confirmed; the caller then runs the quit procedure (CUserMgr::quitApplication).
// While the question is open, a second request (the window manager's close during the menu's
// question, say) is refused at once: every way of leaving asks once.
bool confirmExit(bool logOut);
