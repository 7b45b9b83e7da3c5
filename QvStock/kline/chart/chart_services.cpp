/*
 * Fills the chart's set of replaceable services with the program's own answers. The two dialog
 * helpers block until the user closes them, while the other entries forward to the code table, the
 * data module, the bubble or the installed picker. The past-day entries ask for their dialog on
 * each call.
 */
#include "kline/chart/chart_services.h"

#include "frame/combos/quote_list_parts.h"
#include "frame/components/past_day_minutes.h"
#include "frame/security/security_lookup.h"
#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "look/text/utf8.h"
#include "look/widgets/qv_bubble.h"

#include "QvData2/Qvdata.h"

namespace {

bool lookUpInCodeTable(const juce::String& code, int step, ObjInfo& out) {
    const auto record = security_lookup::findRecord(code, step);
    // The output is overwritten even when nothing is found, so a caller that reuses its record
    // does not keep the previous security in it.
    out = record.value_or(ObjInfo{});
    return record.has_value();
}

void showPrompt(const juce::String& text) {
    PromptComp content(text);
    content.setSize(420, 260);
    // The dialog gets a pointer to content on the stack. This works because runModal returns after
    // the dialog closes, and because content is declared first and so is destroyed last.
    CQvCommonDialog dialog(utf8("提示"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(420, 260);
    dialog.runModal();
}

void showNotice(const juce::String& text) {
    ServiceComponent content(text);
    CQvCommonDialog dialog(utf8("提示"), &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setSize(360, 200);
    dialog.runModal();
}

}  // namespace

ChartServices ChartServices::standard(juce::Component& chart, std::function<PastDayMinutes*()> pastDayDialog) {
    ChartServices services;
    services.lookUp = lookUpInCodeTable;
    services.cleanKCache = [](const std::vector<std::string>& codes) { return Qvdata_cleanKCache(codes); };
    services.notify = showNotice;
    services.prompt = showPrompt;
    services.bubble = [&chart](const juce::String& text) { QvBubble::showOn(&chart, text); };
    services.chooseStock = [](juce::String& code) {
        const auto& choose = QuoteListParts::installed().chooseStock;
        // With no picker installed this answers false and leaves the code untouched.
        return choose ? choose(code) : false;
    };
    services.showPastDay = [pastDayDialog](const juce::String&, std::int64_t time) {
        // The dialog is fetched now and not when the services are made, because the chart builds
        // its services before it creates the dialog.
        auto* dialog = pastDayDialog();
        if (dialog == nullptr)
            return;
        dialog->setTime(time);
        dialog->showDay();
    };
    services.isPastDayShowing = [pastDayDialog] {
        const auto* dialog = pastDayDialog();
        return dialog != nullptr && dialog->isShowing();
    };
    return services;
}
