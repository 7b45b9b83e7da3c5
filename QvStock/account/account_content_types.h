// The content types of login and account: none yet (the login and account pages run in dialogs
// of their own, which no page lays out). The shell calls this at start-up like every subsystem's
// registration, so that a type registered here is laid out by pages at once.
// Message thread only.
#pragma once

void registerAccountContentTypes();
