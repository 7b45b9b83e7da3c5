// What the chart tests share: a JUCE session, the black skin in a scratch folder of the test's
// own (the current directory), the shipped system formulas, a stand-in data module whose code
// table the chart looks securities up in, and a watch list that answers as the test says.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "look/settings/custom_mgr.h"
#include "test_support/scripted_watch_list.h"
#include "kline/chart/k_chart.h"
#include "kline/model/history_data_mgr.h"
#include "support/fake_news.h"
#include "support/loaded_model.h"
#include "support/system_store.h"
#include "test_support/juce_session.h"
#include "test_support/scratch_folder.h"
#include "look/text/utf8.h"

namespace kline_test {

inline const ::testing::Environment* const chartSession = ::testing::AddGlobalTestEnvironment(new JuceSession());

class ChartTest : public SkinnedFolderTest {
protected:
    ChartTest() : SkinnedFolderTest("qv_kline_chart") {
        service->codeTable = {"SH000001", "SH600000", "SH600004", "SH600009", "SZ000001"};
        environment.klines = service;
        environment.news = news;
        environment.formulas = &systemStore();
        environment.history = &history;
        WatchListStore::install(&watchList);
    }
    ~ChartTest() override { WatchListStore::install(nullptr); }

    // The per-user settings of no user, in the scratch folder.
    void SetUp() override {
        SkinnedFolderTest::SetUp();
        CustomMgr::getInstance()->load({});
    }
    void TearDown() override {
        CustomMgr::deleteInstance();
        SkinnedFolderTest::TearDown();
    }

    // A chart of the layout properties, 1000 x 700, whose notices and bubbles are recorded.
    std::unique_ptr<Qv_KChart> makeChart(const juce::var& properties, const juce::String& name = "KChart") {
        auto chart = std::make_unique<Qv_KChart>(name, environment);
        auto& s = chart->getServices();
        s.lookUp = [this](const juce::String& code, int step, ObjInfo& out) {
            auto& table = service->codeTable;
            const auto at = std::find(table.begin(), table.end(), code.toStdString());
            out = ObjInfo{};
            if (at == table.end())
                return false;
            const auto index = (at - table.begin()) + step;
            if (index < 0 || index >= static_cast<long>(table.size()))
                return false;
            std::strncpy(out.Code, table[static_cast<std::size_t>(index)].c_str(), sizeof out.Code - 1);
            return true;
        };
        s.cleanKCache = [this](const std::vector<std::string>& codes) {
            cleanedCodes.push_back(codes);
            return cacheCleans;
        };
        s.notify = [this](const juce::String& text) { notices.push_back(text); };
        s.prompt = [this](const juce::String& text) { notices.push_back(text); };
        s.bubble = [this](const juce::String& text) { bubbles.push_back(text); };
        s.chooseStock = [this](juce::String& code) {
            code = pickedCode;
            return pickedCode.isNotEmpty();
        };
        chart->applyProperties(properties);
        chart->setSize(1000, 700);
        return chart;
    }

    static juce::var layout(const char* json) { return juce::JSON::parse(json); }

    // The chart shows the code's daily bars, n of them.
    void showBars(Qv_KChart& chart, const juce::String& code, int n = 150) {
        chart.setCode(code);
        service->answer(service->last("subscribe").id, bars(code.toStdString(), 1, n), chart.getPeriodIndex());
        deliverPostedMessages();
    }

    std::vector<juce::String> subPaneNames(const Qv_KChart& chart) const {
        std::vector<juce::String> names;
        for (int i = 0; i < const_cast<Qv_KChart&>(chart).getSubPaneCount(); ++i)
            names.push_back(chart.getSubPane(i)->getFormulaName());
        return names;
    }

    std::shared_ptr<FakeKLineService> service = std::make_shared<FakeKLineService>();
    CK_HistoryDataMgr history{service};
    std::shared_ptr<FakeNewsService> news = std::make_shared<FakeNewsService>();
    ChartEnvironment environment;
    ScriptedWatchList watchList;
    std::vector<juce::String> notices, bubbles;
    std::vector<std::vector<std::string>> cleanedCodes;
    bool cacheCleans = true;
    juce::String pickedCode;
};

}  // namespace kline_test
