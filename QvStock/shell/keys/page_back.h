// Going back one page: the Escape key, the menu strip's back button and a web page's own
// request to leave. Message thread only.
#pragma once

class ShellHost;

// The previous page of the history is shown again. With none left: on the home page only the
// back button is updated (false: nothing happened), any other page gives way to the home page
// (not recorded in the history).
bool goBackInHistory(ShellHost& host);

// Escape and the back button: a web page shown as the page's main module goes back in its own
// history (BrowserHistory); when it cannot, or for any other page, the page history goes back.
// False when nothing happened (already home, no history).
bool escapeBack(ShellHost& host);

// Whether going back in the page history would show another page: there is history, or the
// home page is not the one shown. The back button looks inactive otherwise.
bool canGoBackInHistory(ShellHost& host);
