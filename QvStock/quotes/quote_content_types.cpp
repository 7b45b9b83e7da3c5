/*
 * Ties the quote pages and their services to the rest of the program. Registration gives the
 * content factory one maker for a type name, and the component is built only when a request runs
 * that maker. Installation puts the concrete store, recent list, status bar maker and list parts
 * behind the interfaces that other code asks; loading the watch lists is a separate step through
 * loadWatchLists. Release takes the store and the recent list out of those interfaces before it
 * deletes them.
 */
#include "quotes/quote_content_types.h"

#include "frame/combos/quote_list_parts.h"
#include "frame/components/content_factory.h"
#include "frame/components/status_bar.h"
#include "quotes/block/block_list_component.h"
#include "quotes/block/block_top_list.h"
#include "quotes/lite/lite_quotation_component.h"
#include "quotes/model/quotation_title_mgr.h"
#include "quotes/mystock/my_stock_component.h"
#include "quotes/mystock/my_stock_tab_bar.h"
#include "quotes/panels/batch_operation_panel.h"
#include "quotes/panels/choose_block_panel.h"
#include "quotes/picker/stock_select.h"
#include "quotes/rank/rank_list_component.h"
#include "quotes/recent/recent_browse_component.h"
#include "quotes/relation/relation_block_component.h"
#include "quotes/recent/recent_browse_data_mgr.h"
#include "quotes/status/status_component.h"
#include "quotes/stocklist/stock_list_component.h"
#include "quotes/store/my_stock_local_data.h"

namespace {

// The lite quotation reads the page's type linkage as "typeLinkage" (unless it is none) and its
// source linkage (unless it is empty).
void liteQuotationLinkages(juce::var& properties, int typeLinkage, const juce::String& sourceLinkage) {
    // Only -1 counts as none, so a type linkage of 0 is still written to the properties.
    if (typeLinkage != -1)
        ContentType::setProperty(properties, "typeLinkage", typeLinkage);
    if (sourceLinkage.isNotEmpty())
        ContentType::setProperty(properties, "SourceLinkage", sourceLinkage);
}

}  // namespace

void registerQuoteContentTypes() {
    auto& factory = ContentFactory::getInstance();
    factory.registerType("ReportList", ContentType().madeBy([](const ContentRequest& r) {
        return std::make_unique<StockListComponent>(r.name);
    }));
    factory.registerType("BlockList", ContentType().madeBy([](const ContentRequest& r) {
        return std::make_unique<CBlockListComponent>(r.name);
    }));
    factory.registerType("RankList", ContentType().matchingWholeName().madeBy([](const ContentRequest& r) {
        return std::make_unique<RankList::CRankListComponent>(r.name);
    }));
    factory.registerType("RelationBlock", ContentType().matchingWholeName().madeBy([](const ContentRequest& r) {
        return std::make_unique<CRelationBlockComponent>(r.name);
    }));
    factory.registerType("BlockTopList", ContentType().matchingWholeName().madeBy([](const ContentRequest& r) {
        return std::make_unique<BlockTopListComponnet>(r.name);
    }));
    factory.registerType("MyStockList", ContentType().madeBy([](const ContentRequest& r) {
        return std::make_unique<MyStockComponent>(r.name);
    }));
    factory.registerType("RecentBrowseList", ContentType().madeBy([](const ContentRequest& r) {
        return std::make_unique<CRecentBrowseComponent>(r.name);
    }));
    factory.registerType("LiteQuotationComponent", ContentType()
                                                       .madeBy([](const ContentRequest& r) {
                                                           return std::make_unique<CLiteQuotationComponent>(r.name);
                                                       })
                                                       .takingLinkages(liteQuotationLinkages));
}

// The account goes to the store before the store is installed, so whoever reaches it through
// WatchListStore finds it with its account already set.
void installQuoteListServices(CurrentAccount* account) {
    auto* store = MyStockLocalData::getInstance();
    store->setAccount(account);
    WatchListStore::install(store);
    CQuotationTitleMgr::installTitleJustification();
    RecentBrowseCache::useAccount(account);
    RecentBrowseList::install(CRecentBrowseDataMgr::getInstance());
    StatusBar::installMaker(makeStatusBar);

    // A copy of the installed parts is changed and put back as a whole: fields not assigned below
    // keep their present value, and the new ones take effect only at the install call.
    auto parts = QuoteListParts::installed();
    parts.makeGroupBar = [](TabBarListener* listener) -> std::unique_ptr<WatchListGroupBar> {
        return std::make_unique<CMyStockTabBarComponent>(listener);
    };
    parts.makeGroupPage = [](const juce::String& name) -> std::unique_ptr<BaseComponent> {
        return std::make_unique<MyStockComponentEx>(name);
    };
    // The store is looked up on each call, not captured. These parts stay installed after
    // releaseQuoteListServices, and the names then come back as an empty array instead of through
    // a deleted store.
    parts.userGroupNames = [] {
        juce::StringArray names;
        if (auto* installed = WatchListStore::installed())
            installed->getUserGroupNames(names);
        return names;
    };
    parts.groupCodes = [](const juce::String& group) {
        std::vector<juce::String> codes;
        if (auto* installed = WatchListStore::installed())
            installed->copyGroupCodes(group, codes);
        return codes;
    };
    // A cancelled picker and an accepted one with an empty code both count as no choice: the
    // result is false and pickedCode keeps its old value. The type name in picked.second is not
    // passed on.
    parts.chooseStock = [](juce::String& pickedCode) {
        std::pair<juce::String, juce::String> picked;
        if (CStockSelect::chooseStocks(picked) != 1 || picked.first.isEmpty())
            return false;
        pickedCode = picked.first;
        return true;
    };
    QuoteListParts::install(std::move(parts));
}

void loadWatchLists() { MyStockLocalData::getInstance()->load(); }

// Reloads the existing instances in place, so nothing has to be installed again.
void reloadUserLists() {
    loadWatchLists();
    CRecentBrowseDataMgr::getInstance()->reload();
}

void releaseQuoteListServices() {
    StatusBar::installMaker({});
    // Both interfaces are set to null before the deletions below, so a lookup made while the
    // objects are going finds nothing instead of a dying object.
    RecentBrowseList::install(nullptr);
    WatchListStore::install(nullptr);
    CRecentBrowseDataMgr::deleteInstance();
    // The account is withdrawn only after the recent list is deleted, because that list saves
    // itself on its way out.
    RecentBrowseCache::useAccount(nullptr);
    MyStockLocalData::deleteInstance();
    ChooseBlockPanel::deleteInstance();
    BatchOperationPanel::deleteInstance();
    CQuotationTitleMgr::deleteInstance();
}
