/*
 * Connects the shared list of viewed securities to the quote table of its base class: each change
 * of the list is copied whole into the model's rows, and a linkage message is answered by
 * selecting the matching row.
 */
#include "quotes/recent/recent_browse_component.h"

#include <algorithm>

#include "quotes/recent/recent_browse_data_mgr.h"

CRecentBrowseComponent::CRecentBrowseComponent(const juce::String& name, QuoteFeed& feed)
    : CQuotationViewBase(name, feed), list(recentBrowseList()) {
    list.addListener(this);
    loadRows();
    setTableType(columnSet);
    fillTable();
}

// The list can outlive the page, so the page must take itself off it.
CRecentBrowseComponent::~CRecentBrowseComponent() { list.removeListener(this); }

void CRecentBrowseComponent::loadRows() {
    std::vector<ObjInfo> records;
    list.copyRecords(records);
    model->setRows(records);
}

int CRecentBrowseComponent::showCodeMenu(const juce::String& code, const juce::PopupMenu::Options& where) {
    if (code.isEmpty())
        return 0;
    juce::PopupMenu menu;
    buildCodeMenu(code, menu, false);
    return menu.showMenu(where);
}

void CRecentBrowseComponent::openCode(juce::String, const juce::String& code) {
    openMinutePage(getComponentName(), code, 2, {});
}

void CRecentBrowseComponent::connectionReopened() { rowsChanged(); }

void CRecentBrowseComponent::handleMessage(const juce::Message& message) {
    CQuotationViewBase::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto code = component_messages::Linkage::read(parsed).code;
    // Searched in rowCopy, so the distance from its start is the table row to select: a match at
    // the third element selects row 2.
    const auto shown = std::find_if(rowCopy.begin(), rowCopy.end(), [&code](const ObjInfo& r) { return codeOf(r) == code; });
    if (code.isEmpty() || shown == rowCopy.end())
        return;
    table->selectRow(static_cast<int>(shown - rowCopy.begin()), false);
    // Reached only for a code that is in the table; others are not passed on.
    if (isMainModule())
        sendCodeLinkageMessage(getComponentName(), code, {}, {}, 0);
}
