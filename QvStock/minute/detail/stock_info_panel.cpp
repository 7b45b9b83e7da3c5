/*
 * Keeps a quote panel in step with its holder through one message handler. A holder notification
 * becomes a posted Change, which ends in a repaint, while a linkage message first moves the holder
 * to another security and then repaints.
 */
#include "minute/detail/stock_info_panel.h"

#include "data_rules/model_change.h"
#include "frame/components/component_messages.h"

StockInfoFrame::StockInfoFrame(const juce::String& name, std::unique_ptr<CStockInfoDataBase> holder)
    : BaseComponent(name), data(std::move(holder)) {
    model_change::prepare(*this);
    data->setListener(this);
}

StockInfoFrame::~StockInfoFrame() { data.reset(); }

void StockInfoFrame::onDataChanged() { model_change::post(*this, Change::data); }

void StockInfoFrame::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    // A Change ends inside this branch, so fresh data never reaches the setCode call below and
    // cannot alter the security.
    if (model_change::read<Change>(message) != nullptr) {
        if (isVisible())
            repaint();
        return;
    }
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto code = component_messages::Linkage::read(parsed).code;
    // A linkage message with an empty code leaves the current security in place and repaints
    // nothing.
    if (code.isNotEmpty()) {
        data->setCode(code);
        repaint();
    }
}

void StockInfoFrame::refresh() { data->setCode(data->getCode()); }

juce::String StockInfoFrame::getCode() { return data->getCode(); }

void StockInfoFrame::paintBorder(juce::Graphics& g, int colourId) {
    g.setColour(findColour(colourId));
    g.drawRect(getLocalBounds(), 1);
}
