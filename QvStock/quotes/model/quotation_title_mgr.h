// The process-wide column catalogue of the quote tables: 51 column definitions keyed by column
// key and eight numbered key sets, one per kind of table. Read-only after construction. The
// table headers take each title's justification from it.
// Message thread only; created on first use, deleted by the shell at shutdown.
#pragma once

#include <map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

struct QuoteColumnDef {
    juce::String key;
    juce::String title;
    int width = 0;
    int minimumWidth = 0;
    int maximumWidth = -1;  // -1: no limit
    int justification = juce::Justification::centred;
    int propertyFlags = 0;  // juce::TableHeaderComponent::ColumnPropertyFlags
    bool flashOnChange = false;
};

class CQuotationTitleMgr {
public:
    static constexpr int setCount = 8;

    JUCE_DECLARE_SINGLETON(CQuotationTitleMgr, false)

    CQuotationTitleMgr();
    virtual ~CQuotationTitleMgr();

    // 36 (centred) for an empty or unknown title; else the first definition's whose title equals
    // it ignoring case.
    int getTitleJustification(const juce::String& title) const;
    // Out-parameters are appended to. Unknown titles, keys and set numbers add nothing.
    void getKeysOfTitles(const std::vector<juce::String>& titles, std::vector<juce::String>& keys) const;
    void getTitlesOfSet(int set, std::vector<juce::String>& titles) const;
    void getColumnsOfKeys(const std::vector<juce::String>& keys, std::vector<QuoteColumnDef>& columns) const;
    void getColumnsOfSet(int set, std::vector<QuoteColumnDef>& columns) const;

    const std::vector<QuoteColumnDef>& getDefinitions() const noexcept { return definitions; }

    // Makes the table headers of every look-and-feel ask this catalogue for title justifications.
    static void installTitleJustification();

private:
    std::vector<QuoteColumnDef> definitions;
    std::map<juce::String, QuoteColumnDef> byKey;
    std::vector<std::vector<juce::String>> keySets;

    JUCE_DECLARE_NON_COPYABLE(CQuotationTitleMgr)
};
