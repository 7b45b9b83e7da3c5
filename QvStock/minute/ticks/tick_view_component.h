// What the tick lists ("TimeDetailLite", "TimeDetail") and the volume-by-price tables
// ("PriceDetailLite", "PriceDetail") share as content components: the model they own, following
// the security, the model's notifications turned into a refresh on the message thread, the
// linkage they pass on as the page's main module, paging by keys and wheel, and the request for
// their detail page.
//
// Threads: the model notifies on any thread; the component then only posts a change to itself
// (model_change). A change arriving while the component is hidden is ignored (the rows are
// refreshed at the next one).
// Everything else runs on the message thread.
//
// Lifetime: the model goes first (detaching its receiver), so no notification reaches a component
// being destroyed.
#pragma once

#include <memory>

#include "frame/components/base_component.h"

#include "minute/ticks/tick_data.h"

class TickViewComponent : public BaseComponent, private CTick_Data::Listener {
public:
    ~TickViewComponent() override;

    // Subscribes the current security again; the rows are empty until its trades come.
    void refresh() override;
    // An empty code, or the current one, does nothing; else the rows are empty until the code's
    // trades come.
    void setCode(const juce::String& code) override;
    juce::String getCode() override;
    juce::String getSecurityName() override;

    // 200: takes the message's linkage type and source and its code, and, as the page's main
    // module, passes the code on; 400: refreshes the rows (see above).
    void handleMessage(const juce::Message& message) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    // Down pages forward, anything else back.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;
    // Up and down arrows page; Return asks for the detail page.
    bool keyPressed(const juce::KeyPress& key) override;
    // Shown again, the rows are those of the model now: notices that came while hidden were
    // dropped.
    void visibilityChanged() override;

    CTick_Data& getModel() const { return *model; }

protected:
    // A page request of the main window (openTimeDetailPage, openPriceDetailPage).
    using PageRequest = void (*)(const juce::String& sender, const juce::String& code, int typeLinkage,
                                 const juce::String& sourceLinkage);

    // The detail page is the page asked for by double click and Return.
    TickViewComponent(const juce::String& name, DetailSource& source, std::unique_ptr<CTick_Data> tickModel,
                      PageRequest detailPage);

    // The painter copies the model's window.
    virtual void refreshRows() = 0;
    // After a resize: the model's window for the new row count is shown at once.
    void takeRowCount(int rows);
    // Page Down and Page Up show the next and previous security of the data module's order (only
    // here; nothing at either end): true for those keys.
    bool stepSecurity(const juce::KeyPress& key);

private:
    // Fresh ticks, posted by the list to itself and shown on the message thread.
    enum class Change { ticks };

    void onTicksChanged() override;
    // Subscribes the code afresh and shows the rows the model then holds.
    void show(const juce::String& code);
    void openDetailPage();

    DetailSource& source;
    std::unique_ptr<CTick_Data> model;
    PageRequest detailPage;
};
