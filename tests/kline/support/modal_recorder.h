// Records the modal dialogs that open during a test and ends their loops.
#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"

namespace kline_test {

// Every modal dialog that opens while it lives is recorded (title, and the text of a prompt)
// and then ended by the action, by default with 0 (closed).
class ModalRecorder {
public:
    struct Seen {
        juce::String title;
        juce::String prompt;
    };

    explicit ModalRecorder(std::function<void(CQvCommonDialog&)> action = {}) {
        CQvCommonDialog::setModalLoopHook([this, action](CQvCommonDialog& dialog) {
            Seen s{dialog.getName(), {}};
            if (auto* prompt = dynamic_cast<PromptComp*>(dialog.getContentComponent()))
                s.prompt = prompt->getText();
            seen.push_back(s);
            if (action)
                action(dialog);
            else
                dialog.exitModalState(0);
        });
    }
    ~ModalRecorder() { CQvCommonDialog::setModalLoopHook(nullptr); }

    std::vector<juce::String> prompts() const {
        std::vector<juce::String> out;
        for (const auto& s : seen)
            out.push_back(s.prompt);
        return out;
    }

    std::vector<Seen> seen;
};

}  // namespace kline_test
