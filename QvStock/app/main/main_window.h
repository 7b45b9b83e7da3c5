// The program's top-level window: no native title bar (the main menu bar takes its place and
// moves the window), at least 1280 x 768, maximised when it opens, with the main content as its
// content and an icon in the system tray. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "app/components/text_command.h"
#include "web/landing/sell_page.h"

class MainContentComponent;

// The tray icon: a click offers "退出", which asks before quitting.
class TaskbarComponent : public juce::SystemTrayIconComponent, private juce::Timer {
public:
    TaskbarComponent();

    void mouseDown(const juce::MouseEvent&) override;

private:
    static constexpr int quitItem = 2;

    void timerCallback() override;
};

class MainWindow : public WithTextCommands<juce::DocumentWindow>, private CSellPage::CListener {
public:
    static constexpr int minimumWidth = 1280, minimumHeight = 768;

    // Builds the window with its content and tray icon, maximises and shows it, opens the home
    // page and asks for the landing pop-up, which it keeps for its own lifetime.
    explicit MainWindow(const juce::String& name);
    ~MainWindow() override;

    MainContentComponent& getContent() const noexcept { return *content; }

    // A maximised window goes back to 1280 x 768 centred on the screen; any other is maximised.
    void toggleMaximised();

    void closeButtonPressed() override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    // The other visible windows of the program (but the foremost modal one) follow.
    void minimisationStateChanged(bool isNowMinimised) override;
    // Passes the command on to the content.
    void handleCommandMessage(int commandId, const juce::String& text) override;

private:
    bool isOnMenuBar(const juce::MouseEvent&) const;
    // A landing picture's link opens as a web page.
    void openLink(const juce::String& link) override;

    std::unique_ptr<MainContentComponent> content;
    std::unique_ptr<TaskbarComponent> trayIcon;
    std::shared_ptr<CSellPage> landingPage;
    juce::ComponentDragger windowDragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
