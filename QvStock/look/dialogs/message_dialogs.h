// Modal message dialogs. Each builds its content and a dialog frame, runs the frame modally,
// destroys the frame and then the content, and returns the modal result: 0 closed (close button
// or Escape), 1 OK, 2 Cancel. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A message with an optional status icon and a detail line (CMessageComponent) in a 360 x 200
// frame with the given title-bar buttons.
int showMessageDialog(const juce::String& title, const juce::String& message, const juce::String& detail,
                      int iconType, int buttonMode, int titleBarButtons);

// As showMessageDialog, with "重试" (retry) on the OK button.
int showRetryMessageDialog(const juce::String& title, const juce::String& message, const juce::String& detail,
                           int iconType, int buttonMode, int titleBarButtons);

// A centred text with the buttons of the flags (CQvMessageBox) in a 360 x 200 frame.
int showQvMessageBox(const juce::String& title, const juce::String& text, int buttonFlags);

// The caller's component in a frame of its size; the component is left as it was and can be
// shown again.
int showComponentDialog(juce::Component* content, const juce::String& title);

// A notice of several wrapped lines with one OK button (ServiceComponent), in a frame of the
// given size with a close button.
int showNoticeDialog(const juce::String& title, const juce::String& text, int width, int height);

// The customer-service notice: telephone number (setting "service.telephone") and hours.
int showServiceDialog();
