// Answers the candle-style dialog as a user would: picks both styles and presses OK.
#pragma once

#include <gtest/gtest.h>

#include "look/dialogs/common_dialog.h"
#include "kline/dialogs/k_style_set.h"

namespace kline_test {

inline void chooseCandleStyles(CQvCommonDialog& dialog, int falling, int rising) {
    auto* content = dynamic_cast<KStyleSet*>(dialog.getContentComponent());
    ASSERT_NE(content, nullptr) << "not the candle-style dialog";
    content->getYinCombo().setSelectedId(falling);
    content->getYangCombo().setSelectedId(rising);
    content->getOkButton().triggerClick();
}

}  // namespace kline_test
