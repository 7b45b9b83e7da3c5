// Implemented by the embedded web page: Escape on a web page goes back in that page's own browser
// history, and only when it cannot (its first page is shown), in the page history. Message
// thread only.
#pragma once

class BrowserHistory {
public:
    // Goes back one page in the browser; false when there is no page to go back to.
    virtual bool goBackInBrowser() = 0;

protected:
    ~BrowserHistory() = default;
};
