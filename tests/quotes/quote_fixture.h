// The fixture of the watch-list tests: a watch-list store on a memory cache for an account, a
// code table of known securities behind the exact look-up, a recently viewed list on a memory
// cache, and the modal dialogs, message boxes and the add-securities dialog answered without a
// modal loop.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/security/security_lookup.h"
#include "quote_doubles.h"
#include "quotes/model/quote_data.h"
#include "quotes/panels/panel_dialogs.h"
#include "quotes/recent/recent_browse_data_mgr.h"
#include "quotes/search/code_list.h"
#include "quotes/store/my_stock_local_data.h"
#include "test_support/component_messages.h"
#include "look/text/utf8.h"

namespace quote_doubles {

class WatchListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        account.record.name = "dora";
        store = MyStockLocalData::getInstance();
        store->useCache(cache);
        store->setAccount(&account);
        store->load();
        previousRecent = RecentBrowseList::installed();
        recent = std::make_unique<CRecentBrowseDataMgr>(recentCache);
        RecentBrowseList::install(recent.get());
        security_lookup::setCodeTableReader([this](ObjInfo& out, const std::string& code, int) {
            // As the data module answers: the first security not below the code.
            const auto found = codeTable.lower_bound(code);
            if (found == codeTable.end())
                return 0;
            out = found->second;
            return 1;
        });
        panel_dialogs::setMessageShower([this](const juce::String& text, int) {
            messages.add(text);
            return messageAnswer;
        });
        panel_dialogs::setComponentShower([this](juce::Component* content, const juce::String& title) {
            dialogTitles.add(title);
            return componentAnswer ? componentAnswer(content) : 0;
        });
        setAddStockDialogOpener([this](const juce::String& group) { addStockDialogs.add(group); });
    }
    void TearDown() override {
        setAddStockDialogOpener({});
        panel_dialogs::setComponentShower({});
        panel_dialogs::setMessageShower({});
        security_lookup::setCodeTableReader({});
        recent.reset();
        RecentBrowseList::install(previousRecent);
        store->setAccount(nullptr);
        store->useCache(WatchListCache::dataModule());
        store->load();
    }

    // A security of the code table.
    ObjInfo know(const std::string& code, const std::string& name, int decimals = 2) {
        auto record = row(code, name);
        std::strncpy(record.ShowCode, code.substr(2).c_str(), sizeof(record.ShowCode) - 1);
        record.Type = 1;
        record.Decimal = decimals;
        codeTable[code] = record;
        return record;
    }
    // A group of the store holding the securities (known to the code table).
    void fillGroup(const juce::String& group, const std::vector<std::string>& codes) {
        for (const auto& code : codes) {
            if (codeTable.count(code) == 0)
                know(code, "N" + code.substr(2));
            store->addStock(codeTable[code], group);
        }
    }
    std::vector<juce::String> groupCodes(const juce::String& group) {
        std::vector<juce::String> codes;
        store->copyGroupCodes(group, codes);
        return codes;
    }

    MemoryCache cache;
    FixedAccount account;
    MyStockLocalData* store = nullptr;
    MemoryRecentCache recentCache;
    std::unique_ptr<CRecentBrowseDataMgr> recent;
    RecentBrowseList* previousRecent = nullptr;
    std::map<std::string, ObjInfo> codeTable;
    juce::StringArray messages;
    int messageAnswer = 1;
    juce::StringArray dialogTitles;
    std::function<int(juce::Component*)> componentAnswer;
    juce::StringArray addStockDialogs;
};

}  // namespace quote_doubles
