// Opening the login page at start-up in a window of its own. The modal login (when the user
// switches accounts from the main window) and the question before the program ends are in
// account/account_services.h. Message thread only.
#pragma once

#include <memory>

#include "account/login/login_page.h"
#include "account/widgets/non_modal_dialog.h"

// Creates the login page of this build (CLoginQva) into pageHolder and a non-modal frame around
// it into dialogHolder (title "Quillfen", no title bar, dragged by the page, not taking the
// focus itself: the keys go to the phone box, its editor open) and shows it. The caller gives the frame its close
// action and the page its listener.
void showStartupLoginWindow(std::shared_ptr<login>& pageHolder, std::shared_ptr<CNonModalDialog>& dialogHolder,
                            bool showGuestLogin);


