// A browser host for the web tests: it speaks the host's protocol on its channel without showing
// anything. It reports "HWND" with the window 7000000 + its id, then by QV_FAKE_HOST_MODE:
//   echo (default)  answers every text it receives with "got:" and the text, under its current
//                   id ("qvBrowserId=" changes it), an address to load (any text but "qv..."
//                   and "say:...") first with "OnPageAddress=" and the address, as the real host
//                   reports the page it shows; "say:TEXT" makes it send TEXT itself; it ends
//                   after "qvCloseBrowser" or when the channel closes
//   mute            never reads (and needs no channel); ends when it is ended
// With QV_FAKE_HOST_ARGS set it first writes its arguments to that file, each ended by a zero byte;
// with QV_FAKE_HOST_LOG set it adds each text it receives to that file, each ended by a line break.
// With QV_FAKE_HOST_WINDOW set and a parent window given, it holds a window of its own in the parent,
// as the real host's page sits in the program's window, and at "qvCloseBrowser" writes to that file
// whether the window was still there ("kept"), had been destroyed under it ("lost"), or could not be
// made ("none").
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/copy_data.h"

namespace {

constexpr std::int64_t kWindowBase = 7000000;

int connectToChannel() {
    const char* path = std::getenv(platform::kChannelVariable);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path == nullptr || std::strlen(path) >= sizeof(address.sun_path)) return -1;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return -1;
    return fd;
}

void send(int fd, std::int32_t id, const std::string& text) {
    const auto packet = platform::encodeCopyData({id, kWindowBase + id, text});
    ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
}

bool xFailed = false;

// Xlib's own handler ends the program at the first error; a window taken from us is what is
// looked for here.
int noteXError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

// A window of ours in the parent, as long as the host runs.
class WindowInParent {
public:
    explicit WindowInParent(unsigned long parent) {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) return;
        XSetErrorHandler(noteXError);
        window = XCreateSimpleWindow(display, parent, 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        if (xFailed) window = 0;
    }
    ~WindowInParent() {
        if (display != nullptr) XCloseDisplay(display);
    }
    WindowInParent(const WindowInParent&) = delete;
    WindowInParent& operator=(const WindowInParent&) = delete;

    const char* state() {
        if (window == 0) return "none";
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) != 0 ? "kept" : "lost";
    }

private:
    Display* display = nullptr;
    Window window = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (const char* file = std::getenv("QV_FAKE_HOST_ARGS")) {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < argc; ++i) out << argv[i] << '\0';
    }
    std::int32_t id = 0;
    unsigned long parent = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--msgWindowID=", 14) == 0) id = static_cast<std::int32_t>(std::atol(argv[i] + 14));
        if (std::strncmp(argv[i], "--parent-win=", 13) == 0) parent = std::strtoul(argv[i] + 13, nullptr, 10);
    }
    const char* windowFile = std::getenv("QV_FAKE_HOST_WINDOW");
    std::unique_ptr<WindowInParent> window;
    if (windowFile != nullptr && parent != 0) window = std::make_unique<WindowInParent>(parent);
    const int fd = connectToChannel();
    if (fd >= 0) send(fd, id, "HWND");
    const char* mode = std::getenv("QV_FAKE_HOST_MODE");
    if (mode != nullptr && std::string(mode) == "mute")
        while (true) ::pause();
    if (fd < 0) return 3;

    std::string buffer(platform::kCopyDataHeaderSize + platform::kMaxCopyDataPayload, '\0');
    while (true) {
        const auto received = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (received <= 0) break;
        const auto message = platform::decodeCopyData(buffer.data(), static_cast<std::size_t>(received));
        if (!message) continue;
        const auto& text = message->payload;
        if (const char* log = std::getenv("QV_FAKE_HOST_LOG")) std::ofstream(log, std::ios::app) << text << '\n';
        if (text.rfind("qvBrowserId=", 0) == 0) id = static_cast<std::int32_t>(std::atol(text.c_str() + 12));
        if (text.rfind("say:", 0) == 0) {
            send(fd, id, text.substr(4));
        } else {
            if (text.rfind("qv", 0) != 0) send(fd, id, "OnPageAddress=" + text);
            send(fd, id, "got:" + text);
        }
        if (text == "qvCloseBrowser") {
            if (window != nullptr) std::ofstream(windowFile) << window->state();
            break;
        }
    }
    ::close(fd);
    return 0;
}
