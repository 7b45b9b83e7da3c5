// The program's top-level window: no native title bar (the main menu bar takes its place and
// moves the window), at least 1024 x 640 (the window manager is told so too), maximised when it
// opens, with the main content as its content and an icon in the system tray (when the desktop
// has one). Every way of closing it (the window manager's close, Alt+F4) asks first, as the menu's "退出系统" does.
// Message thread only.
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "frame/components/text_command.h"
#include "look/desktop/window_manager_hints.h"
#include "shell/main/main_content.h"
#include "web/web_services.h"

// The tray icon: a click offers "退出", which runs the quit action (asking first).
class TaskbarComponent : public juce::SystemTrayIconComponent, private juce::Timer {
public:
    explicit TaskbarComponent(std::function<void()> quitAction);

    void mouseDown(const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    std::function<void()> quit;
};

class MainWindow : public WithTextCommands<juce::DocumentWindow>, private LandingPageListener {
public:
    // Fits a 1366 x 768 screen less its panel.
    static constexpr int minimumWidth = 1024, minimumHeight = 640;

    // Builds the window with its content (on the data module given) and tray icon, maximises
    // and shows it, opens the home page and, with offerLandingPage (the first main window of a
    // run), asks for the landing pop-up, which it keeps for its own lifetime; the pop-up stays
    // away once the user has clicked in the window or left the home page.
    explicit MainWindow(const juce::String& name,
                        MainContentComponent::DataModule& dataModule = MainContentComponent::dataModule(),
                        bool offerLandingPage = true);
    ~MainWindow() override;

    MainContentComponent& getContent() const noexcept { return *content; }

    // The window manager's close (and Alt+F4): asks before quitting.
    void closeButtonPressed() override;
    // Lays the content out, shows the maximise button for the window's state now and tells the
    // window manager the minimum size again (JUCE's own hints replace it).
    void resized() override;
    void moved() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    // The other visible windows of the program (but the foremost modal one) follow.
    void minimisationStateChanged(bool isNowMinimised) override;
    // Passes the command on to the content.
    void handleCommandMessage(int commandId, const juce::String& text) override;
    // A key that reaches the window itself found no keyboard focus inside it (a closed menu or
    // toolbox left none): the content takes the focus back and the key as if it had kept it.
    bool keyPressed(const juce::KeyPress& key) override;

private:
    bool isOnMenuBar(const juce::MouseEvent&) const;
    // A landing picture's link opens as a web page.
    void openLink(const juce::String& link) override;
    bool mayShowLandingPage() override;

    std::unique_ptr<MainContentComponent> content;
    std::unique_ptr<TaskbarComponent> trayIcon;
    MinimumSizeKeeper minimumSize{*this, minimumWidth, minimumHeight};
    std::shared_ptr<CSellPage> landingPage;
    juce::ComponentDragger windowDragger;
    bool userClicked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
