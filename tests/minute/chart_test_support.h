// A minute model filled through the stand-in data module, in the black or white skin, for the
// tests of the axes and panes.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "model_test_support.h"

#include "minute/data/min_data.h"

#include "look/skin/skins.h"
#include "../app/test_support/default_skin.h"

namespace minute_test {

// The black skin is the default look-and-feel from construction on, so that the components of
// derived fixtures take its colours.
class ChartTest : public ::testing::Test {
protected:
    ChartTest() {
        useSkin(0);
        source.addSecurity("SH600000", u8"浦发银行");
        source.addSecurity("SH000001", u8"上证指数", 0);
        source.addSecurity("SZ000001", u8"平安银行");
    }

    // 0 black, 1 white; before the components are made.
    void useSkin(int style) { skin.use(style); }

    // Shows the code with the previous close, the periods and one reply of bars per day (date ->
    // prices one a minute from the first period's start).
    void load(const std::string& code, double prevClose, const std::map<int, std::vector<double>>& days,
              const std::vector<Period>& periods = {{930, 1130}, {1300, 1500}}) {
        model.setDays(static_cast<int>(std::max<std::size_t>(1, days.size())));
        model.changeSecurity(code);
        const Request sub = source.last("min");
        const int today = days.empty() ? source.todayDate : days.rbegin()->first;
        reply(sub, RequestKind::MinuteStatic, std::vector<MinStaticInfo>{staticRecord(code, today, prevClose, periods)});
        for (const auto& [date, prices] : days)
            reply(sub, RequestKind::MinuteBars, minuteBars(code, date, periods.front().start, prices));
        deliverPostedMessages();
    }

    // Declared first: destroyed after every component of a derived fixture.
    DefaultSkin skin;
    StubSource source;
    Min_Data model{source};
};

}  // namespace minute_test
