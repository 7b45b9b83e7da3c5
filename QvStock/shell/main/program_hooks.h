// What the program adds to its start-up road (StartupSequence::Hooks): after the login the quote
// lists install their services (watch lists, recently viewed list, status bar, group bar) and
// load the account's watch lists; a login from the main window makes the lists the new user's;
// after a logout and before the data module ends the quote lists' application-wide managers go,
// saving what they hold. The program and the screenshot programs take the same road. Message
// thread only.
#pragma once

#include "shell/main/startup.h"

StartupSequence::Hooks programHooks();
