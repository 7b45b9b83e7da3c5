// Leaving the program, as far as the guest goes: the account subsystem replaces it with the
// version that also logs an account out.
#pragma once

// Asks "确定要退出此账户？" (logOut) or "确定要退出系统？" in a "提示" message box and answers
// whether the user confirmed. While the question is open, a second request (the window
// manager's close during the menu's question, say) is refused at once: every way of leaving
// asks once. Message thread only.
bool confirmExit(bool logOut);
