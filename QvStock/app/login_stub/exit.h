// Leaving the program from the main window, as far as the guest goes: the account subsystem
// replaces it with the version that also logs an account out.
#pragma once

// Asks "确定要退出此账户？" (logOut) or "确定要退出系统？" in a "提示" message box; on OK the
// program quits. Message thread only.
void confirmExit(bool logOut);
