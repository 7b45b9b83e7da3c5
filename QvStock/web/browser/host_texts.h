// The texts that the program and a browser host hand each other (see
// services/browser_host/README.md). Each message is one text; a push is its key followed directly
// by its value, and an address to load goes with an empty key.
#pragma once

namespace host_texts {

// From the host.
inline constexpr const char* windowReady = "HWND";  // its browser window exists; the handle comes with it
inline constexpr const char* loadStarted = "OnLoadStart";
inline constexpr const char* loadEnded = "OnLoadEnd";
inline constexpr const char* loadFailed = "OnLoadError";
inline constexpr const char* pageAsksBack = "juceBack";  // the page asks the program for its previous page
inline constexpr const char* pageAddress = "OnPageAddress=";  // the address of the page shown now follows
// A frame within the page shown (not its main frame) sent a text: the host refused it; the frame's
// origin follows.
inline constexpr const char* frameRefused = "OnFrameRefused=";
// A key of the program's own that the page left alone follows: "[ctrl+][shift+][alt+]NAME", NAME
// "Escape" or "F1" to "F12".
inline constexpr const char* keyForProgram = "OnKey=";

// To the host.
inline constexpr const char* newBrowserId = "qvBrowserId=";
inline constexpr const char* goBack = "qvGoBack";
inline constexpr const char* closeBrowser = "qvCloseBrowser";
inline constexpr const char* quotation = "qvQuotation=";
inline constexpr const char* userInfo = "qvUserInfo=";
inline constexpr const char* clientData = "qvClientData=";
inline constexpr const char* background = "qvBackground=";  // "#rrggbb": where the page has not painted

// The page a parked view shows.
inline constexpr const char* blankPage = "about:blank";

}  // namespace host_texts
