// Implemented by the embedded web page: Escape on a web page goes back in that page's own browser
// history, not in the page history. Message thread only.
#pragma once

class BrowserHistory {
public:
    virtual void goBackInBrowser() = 0;

protected:
    ~BrowserHistory() = default;
};
