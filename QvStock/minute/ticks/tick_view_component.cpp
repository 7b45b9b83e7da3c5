/*
 * Connects a tick model to a component: user input and linkage messages change the model's code or
 * window, and the model's notifications come back as posted changes that end in refreshRows() and
 * a repaint. Code changes pass through show(), which resubscribes and redraws at once. setCode()
 * filters out empty and unchanged codes before it, whereas refresh() calls it directly so that the
 * same security can be subscribed again.
 */
#include "minute/ticks/tick_view_component.h"

#include "data_rules/model_change.h"
#include "frame/components/component_messages.h"
#include "minute/detail/security_record.h"

#include "look/text/utf8.h"

TickViewComponent::TickViewComponent(const juce::String& name, DetailSource& source,
                                     std::unique_ptr<CTick_Data> tickModel, PageRequest detailPage)
    : BaseComponent(name), source(source), model(std::move(tickModel)), detailPage(detailPage) {
    model_change::prepare(*this);
    model->setListener(this);
    setWantsKeyboardFocus(true);
}

// Resetting in the destructor's body ends the model while the component base it notifies still
// exists.
TickViewComponent::~TickViewComponent() { model.reset(); }

void TickViewComponent::onTicksChanged() { model_change::post(*this, Change::ticks); }

void TickViewComponent::visibilityChanged() {
    BaseComponent::visibilityChanged();
    if (isVisible()) {
        refreshRows();
        repaint();
    }
}

void TickViewComponent::takeRowCount(int rows) {
    // The model has to refit its window first, since refreshRows() copies that window.
    model->setRowCount(rows);
    refreshRows();
    repaint();
}

void TickViewComponent::refresh() { show(getCode()); }

void TickViewComponent::setCode(const juce::String& code) {
    if (code.isEmpty() || code == getCode())
        return;
    show(code);
}

void TickViewComponent::show(const juce::String& code) {
    model->setCode(code);
    // The model holds none of the code's trades yet: the rows drop what they showed now, not when
    // the first reply comes (none may, while the gateway is down).
    refreshRows();
    repaint();
}

juce::String TickViewComponent::getCode() { return model->getCode(); }

juce::String TickViewComponent::getSecurityName() {
    const auto& info = model->getInfo();
    return utf8Field(info.CNName, sizeof(info.CNName));
}

void TickViewComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    // The component's own change is handled and left here, so what follows sees other messages
    // only.
    if (model_change::read<Change>(message) != nullptr) {
        if (isVisible()) {
            refreshRows();
            repaint();
        }
        return;
    }
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto linkage = component_messages::Linkage::read(parsed);
    // Both linkage values are kept before the code is set, because openDetailPage() hands them on
    // later.
    typeLinkage = linkage.typeLinkage;
    sourceLinkage = linkage.sourceLinkage;
    setCode(linkage.code);
    // Passes on the code from the message, not getCode(), so it is sent even when setCode() had
    // nothing to change.
    if (mainModule)
        sendCodeLinkageMessage(getComponentName(), linkage.code, {}, sourceLinkage, typeLinkage);
}

void TickViewComponent::openDetailPage() { detailPage(getComponentName(), getCode(), typeLinkage, sourceLinkage); }

void TickViewComponent::mouseDoubleClick(const juce::MouseEvent&) { openDetailPage(); }

void TickViewComponent::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) {
    if (wheel.deltaY < 0)
        model->pageDown();
    else
        model->pageUp();
}

bool TickViewComponent::keyPressed(const juce::KeyPress& key) {
    if (key == juce::KeyPress::upKey) {
        model->pageUp();
        return true;
    }
    if (key == juce::KeyPress::downKey) {
        model->pageDown();
        return true;
    }
    // Unlike the arrows, Return does not report the key as used by itself; the result is whatever
    // Component answers.
    if (key == juce::KeyPress::returnKey)
        openDetailPage();
    return Component::keyPressed(key);
}

bool TickViewComponent::stepSecurity(const juce::KeyPress& key) {
    if (key != juce::KeyPress::pageDownKey && key != juce::KeyPress::pageUpKey)
        return false;
    ObjInfo next;
    // Looks one place forward for Page Down and one back for Page Up. When nothing is found the
    // code stays, yet the key still counts as handled.
    if (source.lookUp(next, model->getCode().toStdString(), key == juce::KeyPress::pageDownKey ? 1 : -1))
        setCode(detail_record::codeTextOf(next));
    return true;
}
