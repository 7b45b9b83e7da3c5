/*
 * Creates the login page and shows it in a frame, either non-modal and kept alive by the caller's
 * holders, or modal and local to the call, whose result is returned. Both ways share
 * makeLoginPage() and setUpFrame(), and in both the smart pointer owns the page while the frame
 * gets a raw pointer to it. confirmExit() is separate and asks the question that precedes leaving.
 */
#include "account/login/login_dialogs.h"

#include "account/login/login_qva.h"
#include "look/constants/app_constants.h"
#include "look/dialogs/message_components.h"
#include "look/dialogs/message_dialogs.h"
#include "look/text/utf8.h"

namespace {

// makeLoginPage() creates CLoginQva unconditionally, so a build with another product code stops
// here instead of showing the wrong page.
static_assert(login::productCode == 68, "this build's login page is the text-message code page");

std::unique_ptr<login> makeLoginPage() { return std::make_unique<CLoginQva>(); }

// What both login frames share: no title bar, dragged by the page, not taking the focus; the
// frame keeps the page's own size (taken before the frame laid the page out), centred.
void setUpFrame(CQvCommonDialog& frame, juce::Rectangle<int> pageSize) {
    frame.setWantsKeyboardFocus(false);
    frame.setTitleBarHeight(0);
    frame.setDragFromContent(true);
    frame.setContentComponentSize(pageSize.getWidth(), pageSize.getHeight());
    // Uses the frame's width and height, so it must follow the call that sizes the frame to the
    // page.
    frame.centreWithSize(frame.getWidth(), frame.getHeight());
}

}  // namespace

void showStartupLoginWindow(std::shared_ptr<login>& pageHolder, std::shared_ptr<CNonModalDialog>& dialogHolder,
                            bool showGuestLogin) {
    pageHolder = makeLoginPage();
    pageHolder->getGuestLink().setVisible(showGuestLogin);
    const auto pageSize = pageHolder->getLocalBounds();
    // The frame refers to the page held by pageHolder, so the page has to stay as long as the
    // frame uses it.
    dialogHolder = std::make_shared<CNonModalDialog>(AppConstants::productDisplayName(), pageHolder.get(),
                                                     juce::DocumentWindow::closeButton, true, true);
    setUpFrame(*dialogHolder, pageSize);
    dialogHolder->setVisible(true);
    // The keys come to the window, and with them to the phone box.
    dialogHolder->toFront(true);
    pageHolder->openUserBoxSoon();
}

int runLoginDialog(bool showGuestLogin, bool loadMarketData) {
    // Declared before the frame: locals are destroyed in reverse order, so the frame goes while
    // its page still exists.
    auto page = makeLoginPage();
    page->setLoadMarketData(loadMarketData);
    page->getGuestLink().setVisible(showGuestLogin);
    page->getMinimiseButton().setVisible(false);
    const auto pageSize = page->getLocalBounds();
    CQvCommonDialog frame(AppConstants::productDisplayName(), page.get(), juce::DocumentWindow::closeButton, true, true);
    setUpFrame(frame, pageSize);
    // Has to be requested before runModal(), which returns only when the dialog has ended.
    page->openUserBoxSoon();
    return frame.runModal();
}

bool confirmExit(bool logOut) {
    // Shared by every call. The message box keeps handling events while it is open, so a second
    // call can arrive on the same thread; a plain bool is enough for that.
    static bool asking = false;
    if (asking)
        return false;
    // Puts the flag back to false on every way out of the function, an exception included.
    const juce::ScopedValueSetter<bool> askingNow(asking, true);
    const auto question = utf8(logOut ? "确定要退出此账户？" : "确定要退出系统？");
    // Only the result 1 counts as confirmed; any other answer means stay.
    return showMessageDialog(utf8("提示"), {}, question, CMessageComponent::warningIcon,
                             CBaseMessageComponent::okAndCancel, juce::DocumentWindow::closeButton) == 1;
}
