// The security detail views live: the whole program in a laid-out run folder (the current
// directory) against the local gateway replaying a trading day, logged in as the guest, in the
// black and the white skin. Writes into the output folder, per skin:
//   min_side_tick, min_side_price, min_side_financial  "min.json"'s side column for SH600000 on
//                                                      the tabs "明细", "分价" and "财务"
//   min_side_index                                     the side column for SH000001
//   timedetail, pricedetail                            those pages after Page Up in their list
//   limit_up                                           the side column of the day's limit-up stock
// Fails when a step or its data does not come. Run under an X server (Xvfb does):
//
//     qv_detail_screenshots <output folder>
#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "frame/layout/base_content.h"
#include "shell/main/main_content.h"
#include "shell/main/main_window.h"
#include "frame/security/single_variety_information.h"

#include "minute/detail/financial_view.h"
#include "minute/detail/stock_info_detail.h"
#include "minute/detail/stock_info_five.h"
#include "minute/detail/stock_info_title.h"
#include "minute/ticks/fen_bi.h"
#include "minute/ticks/fen_jia.h"

#include "QvData2/Qvdata.h"

#include "test_support/live_shooter.h"

namespace {

constexpr int dataTimeoutMs = 60000;
const char* const stock = "SH600000";
const char* const index = "SH000001";

template <class Content>
Content* find(const juce::String& name) {
    return dynamic_cast<Content*>(CComponentMgr::getInstance()->findComponent(name));
}

Dyna quoteOf(CStockInfoData& holder) {
    Dyna d{};
    holder.copyDyna(&d);
    return d;
}

FiveOrder bookOf(CStockInfoFive& panel) {
    FiveOrder book{};
    panel.getHolder().copyFiveOrder(&book);
    return book;
}

// The quote of the title strip is the code's and has a price.
bool titleShows(const juce::String& code) {
    auto* title = find<CStockInfoTitle>("CommodityTitle");
    return title != nullptr && title->getCode() == code && quoteOf(title->getHolder()).ZuiXinJia > 0;
}

bool bookShown() {
    auto* five = find<CStockInfoFive>(component_names::orderBookPanel);
    if (five == nullptr || !five->isShowing())
        return false;
    const FiveOrder book = bookOf(*five);
    return book.WeiTuoMaiRuJia[0] > 0 || book.WeiTuoMaiChuJia[0] > 0;
}

bool detailShown() {
    auto* detail = find<CStockInfoDetail>(component_names::quoteDetailsPanel);
    return detail != nullptr && detail->isShowing() && quoteOf(detail->getHolder()).ZuiXinJia > 0;
}

bool indexCountsShown() {
    auto* detail = find<CStockInfoDetail>(component_names::quoteDetailsPanel);
    if (detail == nullptr || !detail->isShowing())
        return false;
    BlockStatInfo stats{};
    detail->getHolder().copyBlockStat(&stats);
    return stats.ShangZhangJiaShu + stats.XiaDieJiaShu > 0;
}

// The side column: the title strip and the single-security stack beneath it.
juce::Component* sideColumn() {
    auto* title = find<CStockInfoTitle>("CommodityTitle");
    auto* stack = find<SingleVarietyInformation>("SingleStockInfo");
    if (title == nullptr || stack == nullptr)
        return nullptr;
    for (auto* column = title->getParentComponent(); column != nullptr; column = column->getParentComponent())
        if (column->isParentOf(stack))
            return column;
    return nullptr;
}

bool shootMinuteSide(LiveShooter& shooter) {
    if (!shooter.open("min.json", stock) ||
        !shooter.await("min_side_tick", [] {
            auto* ticks = find<CFenBi>(component_names::ticksPanel);
            return titleShows(stock) && bookShown() && detailShown() && ticks != nullptr &&
                   !ticks->getView().getRows().empty();
        }) ||
        !shooter.shoot(sideColumn(), "min_side_tick"))
        return false;

    auto* stack = find<SingleVarietyInformation>("SingleStockInfo");
    if (stack == nullptr || stack->getSelector() == nullptr)
        return fail("no tab bar in the side column");
    stack->getSelector()->selectTab(1);
    if (!shooter.await("min_side_price",
                       [] {
                           auto* prices = find<CFenJia>("PriceDetailLite_ssi");
                           return prices != nullptr && !prices->getView().getLevels().empty();
                       }) ||
        !shooter.shoot(sideColumn(), "min_side_price"))
        return false;

    stack->getSelector()->selectTab(2);
    if (!shooter.await("min_side_financial",
                       [] {
                           auto* financial = find<FinancialView>("FinancialView_ssi");
                           return financial != nullptr && financial->getNumRows() == FinancialView::rowCount;
                       }) ||
        !shooter.shoot(sideColumn(), "min_side_financial"))
        return false;
    stack->getSelector()->selectTab(0);
    return true;
}

bool shootIndexSide(LiveShooter& shooter) {
    return shooter.open("min.json", index) &&
           shooter.await("min_side_index", [] { return titleShows(index) && indexCountsShown(); }) &&
           shooter.shoot(sideColumn(), "min_side_index");
}

// Opens the page for the security after SH600000 and pages up in its list, back to SH600000.
template <class List>
bool shootDetailPage(LiveShooter& shooter, const char* page, const char* listName, const char* name) {
    ObjInfo next{};
    if (Qvdata_GetGoodsinfo(&next, stock, 1) <= 0)
        return fail("no security after SH600000");
    if (!shooter.open(page, juce::String(next.Code)))
        return false;
    auto* list = find<List>(listName);
    if (list == nullptr)
        return fail(juce::String("no ") + listName);
    if (!shooter.await(name, [&] { return titleShows(next.Code) && list->getModel().size() > 0; }))
        return false;
    list->keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey));
    if (!shooter.await(name, [&] { return list->getCode() == stock && list->getModel().size() > 0; }))
        return false;
    return shooter.shoot(shooter.content().getPage(), name);
}

// The first code of a ranking, as the data module answers it.
class FirstCode : public Quote_recv_callback {
public:
    void recv(int, unsigned short kind, int, const char* data, int bytes) override {
        if (kind != RequestKind::CodeNameList || data == nullptr || bytes < static_cast<int>(sizeof(CodeNameItem)))
            return;
        CodeNameItem item{};
        std::memcpy(&item, data, sizeof(item));
        const juce::ScopedLock guard(lock);
        code = juce::String::fromUTF8(item.Obj);
    }
    juce::String get() {
        const juce::ScopedLock guard(lock);
        return code;
    }

private:
    juce::CriticalSection lock;
    juce::String code;
};

// The limit-up stock heads the day's change ranking once it stands at its limit.
bool shootLimitUp(LiveShooter& shooter) {
    auto ranking = std::make_shared<FirstCode>();
    const int id = Qvdata_subscribeRankByMarket("SHSZ", "ZhangFu", ranking, true, 1);
    const bool found = waitFor([&] { return ranking->get().isNotEmpty(); }, dataTimeoutMs);
    Qvdata_unsubscribe(id, ranking);
    if (!found)
        return fail("no change ranking");
    const juce::String code = ranking->get();
    return shooter.open("min.json", code) && shooter.await("limit_up", [&] {
        auto* five = find<CStockInfoFive>(component_names::orderBookPanel);
        if (!titleShows(code) || five == nullptr)
            return false;
        const FiveOrder book = bookOf(*five);
        return book.WeiTuoMaiRuJia[0] > 0 && book.WeiTuoMaiChuJia[0] == 0;
    }) && shooter.shoot(sideColumn(), "limit_up");
}

bool shootAll(MainContentComponent& content, const juce::File& output) {
    LiveShooter shooter(content, output);
    // The gateway replays the day from 09:30 at an hour a second and holds it at its end (run with
    // --replay-hold): once closed, every trade is in and the limit days stand at their limits.
    // Without the hold the next trading day would open, and its moving market need not put a
    // stock at its limit.
    if (!shooter.awaitDayClosed())
        return false;
    bool ok = true;
    for (int style : {0, 1}) {
        shooter.useSkin(style);
        ok = shootMinuteSide(shooter) && ok;
        ok = shootIndexSide(shooter) && ok;
        ok = shootDetailPage<CFenBiDetail>(shooter, "timedetail.json", "TimeDetail", "timedetail") && ok;
        ok = shootDetailPage<CFenJiaDetail>(shooter, "pricedetail.json", "PriceDetail", "pricedetail") && ok;
        ok = shootLimitUp(shooter) && ok;
    }
    shooter.useSkin(0);
    return ok;
}

bool run(const juce::File& output) {
    return runAsGuest([&output](MainWindow& window) { return shootAll(window.getContent(), output); });
}

}  // namespace

int main(int argc, char* argv[]) { return runScreenshotProgram(argc, argv, "qv_detail_screenshots", run); }
