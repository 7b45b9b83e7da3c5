// Going back one page: the Escape key, the menu strip's back button and a web page's own
// request to leave. A web page is left as any other page (its own browser history is the
// page's business). Message thread only.
#pragma once

class ShellHost;

// The previous page of the history is shown again. With none left: on the home page only the
// back button is updated (false: nothing happened), any other page gives way to the home page
// (not recorded in the history).
bool goBackInHistory(ShellHost& host);

// Whether going back in the page history would show another page: there is history, or the
// home page is not the one shown. The back button looks inactive otherwise.
bool canGoBackInHistory(ShellHost& host);
