// The texts that the program and a browser host hand each other (see
// services/browser_host/README.md): the program's browser views send and read them, the host
// (services/browser_host) reads and sends them, so both read this one table. Each message is one
// text; a push is its key followed directly by its value, and an address to load goes with an
// empty key.
#pragma once

namespace platform::host_texts {

// From the host.
inline constexpr char windowReady[] = "HWND";  // its browser window exists; the handle comes with it
inline constexpr char loadStarted[] = "OnLoadStart";
inline constexpr char loadEnded[] = "OnLoadEnd";
inline constexpr char loadFailed[] = "OnLoadError";
// The page that has loaded is drawn, its fonts in: its text shows where the page shows.
inline constexpr char pagePainted[] = "OnPagePainted";
inline constexpr char pageAsksBack[] = "juceBack";  // the page asks the program for its previous page
inline constexpr char pageAddress[] = "OnPageAddress=";  // the address of the page shown now follows
// A frame within the page shown (not its main frame) sent a text: the host refused it; the frame's
// origin follows.
inline constexpr char frameRefused[] = "OnFrameRefused=";
// A key of the program's own that the page left alone follows: "[ctrl+][shift+][alt+]NAME", NAME
// "Escape" or "F1" to "F12".
inline constexpr char keyForProgram[] = "OnKey=";
// A letter or digit typed without ctrl or alt that the page left alone (its focused element takes
// no text) follows: the program's keyboard search takes it.
inline constexpr char characterForProgram[] = "OnChar=";

// To the host.
inline constexpr char newBrowserId[] = "qvBrowserId=";
inline constexpr char goBack[] = "qvGoBack";
inline constexpr char closeBrowser[] = "qvCloseBrowser";
inline constexpr char quotation[] = "qvQuotation=";
inline constexpr char userInfo[] = "qvUserInfo=";
inline constexpr char clientData[] = "qvClientData=";
inline constexpr char background[] = "qvBackground=";  // "#rrggbb": where the page has not painted

// The page a parked view shows.
inline constexpr char blankPage[] = "about:blank";

}  // namespace platform::host_texts
