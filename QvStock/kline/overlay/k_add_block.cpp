/*
 * Ties one overlay's model to its painter: initialise builds the model, then the painter that
 * reads it, and from then on each change signal of the model recomputes the painter and repaints.
 * Before initialise the methods do nothing or answer false or an empty code, except setColourId,
 * which keeps the id for later.
 */
#include "kline/overlay/k_add_block.h"

#include <utility>

CK_AddBlock::CK_AddBlock(std::shared_ptr<KLineService> dataService) : service(std::move(dataService)) {
    setOpaque(false);
}

CK_AddBlock::~CK_AddBlock() {
    // Cut first, so that no signal from the model can call into a half-destroyed block.
    dataConnection.disconnect();
    // The painter reads the model: it goes first.
    view.reset();
    data.reset();
}

void CK_AddBlock::initialise(CK_Data* mainData, const juce::String& code, CCalc_MaxMinValue* sharedRange) {
    jassert(data == nullptr);
    data = std::make_unique<CShapeOverlay_Data>(sharedRange, mainData, service);
    data->setCode(code);
    if (mainData != nullptr) {
        data->setPeriod(mainData->getPeriod());
        data->setRight(mainData->getRight());
    }
    dataConnection = data->changeSignal.connect([this](int) { refreshAndRepaint(); });
    view = std::make_unique<CK_View<CShapeOverlay_Data>>(data.get());
    view->setBounds(getLocalBounds());
    // Applies an id chosen before the painter existed, as OverlayBlocks::add does; -1 means none
    // was set.
    if (colourId != -1)
        view->setColourOverride(colourId);
}

void CK_AddBlock::setColourId(int id) {
    colourId = id;
    if (view != nullptr)
        view->setColourOverride(id);
}

bool CK_AddBlock::subscribeAll() { return data != nullptr && data->subscribeAll(); }

void CK_AddBlock::setPeriod(int period, int count) {
    if (data == nullptr)
        return;
    data->setPeriod(period);
    data->subscribe(count);
}

void CK_AddBlock::setRight(int right, int count) {
    if (data == nullptr)
        return;
    data->setRight(right);
    data->subscribe(count);
}

bool CK_AddBlock::refresh() { return view != nullptr && view->refresh(); }

void CK_AddBlock::refreshAndRepaint() {
    refresh();
    repaint();
}

juce::String CK_AddBlock::getCode() const { return data != nullptr ? data->getCode() : juce::String(); }

void CK_AddBlock::paint(juce::Graphics& g) {
    if (view != nullptr)
        view->draw(g);
}

void CK_AddBlock::resized() {
    // Bounds may be set before initialise, which then hands them to the new painter itself.
    if (view != nullptr) {
        view->setBounds(getLocalBounds());
        view->refresh();
    }
}
