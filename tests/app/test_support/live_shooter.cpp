/*
 * Drives a running program through photographable steps, each of which waits on the message loop
 * and reports its own failure. A step first waits for a condition, then lets posted messages catch
 * up, so that the picture taken next shows settled views. The skin chosen by useSkin prefixes the
 * picture names and several failure messages, so it is set before pages are photographed.
 * runAsGuest brackets such a run: start-up, guest login, the caller's steps, then shutdown.
 */
#include "live_shooter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "QvData2/Qvdata.h"

#include "frame/components/component_messages.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_window.h"
#include "look/skin/look_and_feel_mgr.h"
#include "guest_login.h"
#include "page_data.h"

namespace {

constexpr int loginPageTimeoutMs = 60000;
constexpr int loginTimeoutMs = 60000;
const char* const sender = "LiveShooter";

// The time of the newest minute bar of the security it is subscribed to; written on the data
// module's thread.
class NewestMinute : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        if (kind != RequestKind::MinuteBars || data == nullptr)
            return;
        constexpr int size = static_cast<int>(sizeof(_KLINEDATA));
        // The buffer is read as whole records laid end to end, and a shorter remainder at its end
        // is ignored. Each is copied out with memcpy, since the bytes need not be aligned for the
        // struct.
        for (int at = 0; at + size <= bytes; at += size) {
            _KLINEDATA bar;
            std::memcpy(&bar, data + at, sizeof bar);
            newest = std::max(newest.load(), bar.ShiJian);
        }
    }
    std::atomic<std::int64_t> newest{0};
};

}  // namespace

LiveShooter::LiveShooter(MainContentComponent& content, const juce::File& output)
    : LiveShooter(content, output, Pace{}) {}

LiveShooter::LiveShooter(MainContentComponent& content, const juce::File& output, Pace pace)
    : mainContent(content), output(output), pace(pace) {}

void LiveShooter::useSkin(int style) {
    CLookAndFeelMgr::getInstance()->applyStyle(style);
    // Every style other than 0 is named white. Until the first call the name is empty, and a
    // picture's file name then starts with the underscore.
    skinName = style == 0 ? "black" : "white";
    letMessagesCatchUp();
}

bool LiveShooter::awaitDayClosed() {
    // Bar times count seconds in UTC; adding eight hours and taking the remainder of a day gives
    // the time of day in China. A bar at 07:00 UTC gives 25200 + 28800 = 54000, which is 15:00 and
    // counts as closed; one a minute earlier gives 53940 and does not.
    constexpr std::int64_t chinaOffset = 8 * 3600;
    constexpr std::int64_t closeOfDay = 15 * 3600;
    auto minutes = std::make_shared<NewestMinute>();
    const int id = Qvdata_subscribeMin("SH000001", 0, 1, minutes);
    const bool closed = waitFor(
        [&minutes] {
            const auto time = minutes->newest.load();
            return time > 0 && (time + chinaOffset) % 86400 >= closeOfDay;
        },
        pace.dataTimeoutMs);
    // Ends the subscription whether or not the close came, before the result is judged.
    Qvdata_unsubscribe(id, minutes);
    return (closed || fail("the day the gateway replays did not close")) && letMessagesCatchUp();
}

bool LiveShooter::open(const char* page, const juce::String& code) {
    openPage(sender, page, code, 0, {});
    // The request is posted: the page already current may be the one asked for again, and it is
    // the page the request leaves in place that is awaited.
    const bool opened =
        letMessagesCatchUp() &&
        waitFor([&] { return mainContent.getCurrentPage().name == page && mainContent.getCurrentPage().code == code; },
                pace.pageTimeoutMs);
    return opened || fail(juce::String("the page ") + page + " did not open for " + code);
}

bool LiveShooter::awaitPageData(const juce::String& what) {
    juce::StringArray missing;
    // Each check refreshes the list of what is missing, so the failure message names what the last
    // check found.
    const auto allCame = [&] {
        auto* page = mainContent.getPage();
        missing = page != nullptr ? missingPageData(*page) : juce::StringArray{"no page component"};
        return missing.isEmpty();
    };
    // One deadline covers all rounds of the loop, so data that comes and goes again cannot extend
    // the wait.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(pace.dataTimeoutMs);
    do {
        const auto now = juce::Time::getMillisecondCounter();
        // The deadline is tested first because the subtraction is unsigned: past the end it would
        // wrap to a huge number instead of going negative.
        if (now > end || !waitFor(allCame, static_cast<int>(end - now)))
            return fail(skinName + " " + what + ": the data did not come: " + missing.joinIntoString("; "));
        if (!letMessagesCatchUp())
            return false;
    } while (!allCame());
    return true;
}

juce::File LiveShooter::pictureFile(const juce::String& name) const {
    return output.getChildFile(skinName + "_" + name + ".png");
}

bool LiveShooter::shoot(juce::Component* component, const juce::String& name) {
    if (component == nullptr)
        return fail(skinName + " " + name + ": nothing to photograph");
    return writeScreenshot(*component, pictureFile(name));
}

bool LiveShooter::shootWithWindows(juce::Component& component, const juce::String& name) {
    std::vector<juce::Component*> windows;
    auto area = component.getScreenBounds();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        auto* window = desktop.getComponent(i);
        // The component's own top-level window is left out, as its snapshot would be drawn over
        // the component.
        if (window != nullptr && window != component.getTopLevelComponent() && window->isVisible()) {
            windows.push_back(window);
            area = area.getUnion(window->getScreenBounds());
        }
    }
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    // Screen positions become picture positions by subtracting the corner of the joined area. With
    // the component at (100, 80) and a menu at (60, 90), the corner is (60, 80): the component is
    // drawn at (40, 0) and the menu at (0, 10).
    const auto place = [&](juce::Component& c) {
        const auto at = c.getScreenPosition() - area.getPosition();
        g.drawImageAt(c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f), at.x, at.y);
    };
    // The component goes first and the windows after it in the desktop's order, so that later ones
    // cover earlier ones.
    place(component);
    for (auto* window : windows)
        place(*window);
    return writeImage(image, pictureFile(name));
}

bool runAsGuest(const std::function<bool(MainWindow&)>& drive, StartupSequence::Hooks hooks) {
    // Declared before the start-up sequence, whose callback holds a reference to it, so it
    // outlives that object.
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.setHooks(std::move(hooks));
    startup.initialise(juce::String::fromUTF8("Quillfen（v1.9.0）"));
    const bool loggedIn = (waitFor([&] { return startup.getLoginPage() != nullptr; }, loginPageTimeoutMs) ||
                           fail("no login page")) &&
                          logInAsGuest(startup, quitAsked, loginTimeoutMs);
    // The main window is dereferenced only after a successful login; shutdown runs either way.
    const bool ok = loggedIn && drive(*startup.getMainWindow());
    startup.shutdown();
    return ok;
}
