#include "live_shooter.h"

#include <utility>
#include <vector>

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

}  // namespace

LiveShooter::LiveShooter(MainContentComponent& content, const juce::File& output)
    : LiveShooter(content, output, Pace{}) {}

LiveShooter::LiveShooter(MainContentComponent& content, const juce::File& output, Pace pace)
    : mainContent(content), output(output), pace(pace) {}

void LiveShooter::useSkin(int style) {
    CLookAndFeelMgr::getInstance()->applyStyle(style);
    skinName = style == 0 ? "black" : "white";
    letMessagesCatchUp();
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
    const auto allCame = [&] {
        auto* page = mainContent.getPage();
        missing = page != nullptr ? missingPageData(*page) : juce::StringArray{"no page component"};
        return missing.isEmpty();
    };
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(pace.dataTimeoutMs);
    do {
        const auto now = juce::Time::getMillisecondCounter();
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
        if (window != nullptr && window != component.getTopLevelComponent() && window->isVisible()) {
            windows.push_back(window);
            area = area.getUnion(window->getScreenBounds());
        }
    }
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g(image);
    const auto place = [&](juce::Component& c) {
        const auto at = c.getScreenPosition() - area.getPosition();
        g.drawImageAt(c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f), at.x, at.y);
    };
    place(component);
    for (auto* window : windows)
        place(*window);
    return writeImage(image, pictureFile(name));
}

bool runAsGuest(const std::function<bool(MainWindow&)>& drive, StartupSequence::Hooks hooks) {
    bool quitAsked = false;
    StartupSequence startup([&quitAsked] { quitAsked = true; });
    startup.setHooks(std::move(hooks));
    startup.initialise(juce::String::fromUTF8("Quillfen（v1.9.0）"));
    const bool loggedIn = (waitFor([&] { return startup.getLoginPage() != nullptr; }, loginPageTimeoutMs) ||
                           fail("no login page")) &&
                          logInAsGuest(startup, quitAsked, loginTimeoutMs);
    const bool ok = loggedIn && drive(*startup.getMainWindow());
    startup.shutdown();
    return ok;
}
