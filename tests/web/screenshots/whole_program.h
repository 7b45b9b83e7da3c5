// What the programs that photograph the web pages in the whole program share: their main, and the
// whole program in the laid-out run folder (the current directory) against the local stand-ins,
// logged in as the guest.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "web_stand_in.h"

class MainWindow;

// What a program does with the main window; false when a step did not come.
using DriveMainWindow = std::function<bool(MainWindow& window, const juce::File& output, const WebStandIn& standIn)>;

// The whole of such a program's main; its arguments are the output folder and the web stand-in's
// address ("http://host:port"). Runs the program's start-up with its own hooks and the browser
// host of the run folder, logs in as the guest (its token noted in "issued_tokens" for the
// script, which looks for it in the log files), runs drive on the main window in the black skin
// and shuts the program down. Returns 0 when drive returned true, 1 when the main window did not
// come or drive returned false (said on standard error), 2 on a wrong command line.
int runWholeProgram(int argc, char* argv[], const char* programName, const DriveMainWindow& drive);

// What a program does with the main window in one skin ("black", "white").
using DriveInSkin = std::function<bool(MainWindow& window, const WebStandIn& standIn, const juce::String& style,
                                       const juce::File& output)>;
// runWholeProgram with the main window at 1440 x 900, driven in the black skin, then in the white;
// 1 when either drive returned false.
int runWholeProgramInBothSkins(int argc, char* argv[], const char* programName, const DriveInSkin& drive);
