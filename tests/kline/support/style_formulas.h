// One formula per line style and per drawing function the indicator painter draws, with a
// trading system and a stock-selection condition: the headless style test and the live pictures
// both draw this list.
#pragma once

#include <vector>

#include "formula/formula.h"

namespace kline_test {

// Pairs small formula sources with the formula type each is meant for, as plain data for callers
// to walk in order. The table is built once and handed out by const reference, so its callers
// share one list and cannot change it. The entries hold only pointers to string literals, so
// nothing has to be freed and a copied entry stays valid.
struct StyleFormula {
    const char* label;
    // kIndicatorType for the drawing entries; only the last two differ, ENTERLONG being a trading
    // system and SELECTION a selector.
    int type;
    // The encoding matters for DRAWTEXT, whose quoted text is Chinese.
    const char* source;  // UTF-8
};

inline const std::vector<StyleFormula>& styleFormulas() {
    // STICKLINE and PARTLINE each appear twice in their source, once for C>O and once for C<=O, so
    // a bar meets exactly one of the two conditions and takes that colour. The entries with
    // C-MA(C,20) give values on both sides of zero. Labels are unique, so one is enough to tell
    // which entry failed.
    static const std::vector<StyleFormula> list = {
        {"PLAIN", formula::kIndicatorType, "PLAIN:MA(C,5),LINETHICK2;"},
        {"STICK", formula::kIndicatorType, "ST:C-MA(C,20),STICK;"},
        {"COLORSTICK", formula::kIndicatorType, "CS:C-MA(C,20),COLORSTICK;"},
        {"VOLSTICK", formula::kIndicatorType, "VS:VOL,VOLSTICK;"},
        {"LINESTICK", formula::kIndicatorType, "LS:C-MA(C,20),LINESTICK;"},
        {"CROSSDOT", formula::kIndicatorType, "CD:C,CROSSDOT;"},
        {"CIRCLEDOT", formula::kIndicatorType, "CI:C,CIRCLEDOT;"},
        {"POINTDOT", formula::kIndicatorType, "PD:C,POINTDOT;"},
        {"LINEDASH", formula::kIndicatorType, "LD:MA(C,5),LINEDASH;"},
        {"LINEDOT", formula::kIndicatorType, "LT:MA(C,10),LINEDOT;"},
        {"LINEDASHDOT", formula::kIndicatorType, "LDD:MA(C,20),LINEDASHDOT;"},
        {"DRAWICON", formula::kIndicatorType, "DRAWICON(C>O,L,1);DRAWICON(C<O,H,2);A:C,LINETHICK0;"},
        {"DRAWLINE", formula::kIndicatorType, "DRAWLINE(C>=HHV(C,30),H,C<=LLV(C,30),L,1),COLORMAGENTA;A:C;"},
        {"POLYLINE", formula::kIndicatorType, "POLYLINE(C>O,C),COLORMAGENTA;A:C,LINETHICK0;"},
        {"STICKLINE", formula::kIndicatorType, "STICKLINE(C>O,C,O,8,1),COLORRED;STICKLINE(C<=O,C,O,8,0),COLORGREEN;"},
        {"DRAWTEXT", formula::kIndicatorType, "DRAWTEXT(C>O,L,'阳线'),COLORRED;A:C;"},
        {"DRAWNUMBER", formula::kIndicatorType, "DRAWNUMBER(C>=HHV(C,10),H,C,2),COLORMAGENTA;A:C;"},
        {"VERTLINE", formula::kIndicatorType, "VERTLINE(C>=HHV(C,20)),LINEDASH,COLORCYAN;A:C;"},
        {"PARTLINE", formula::kIndicatorType, "PARTLINE(C>O,C),COLORRED;PARTLINE(C<=O,C),COLORGREEN;"},
        {"FILLRGN", formula::kIndicatorType, "FILLRGN(C>MA(C,10),C,MA(C,10)),COLORBLUE;A:MA(C,10);"},
        {"KLINE", formula::kIndicatorType, "KLINE(O,H,L,C,0);"},
        {"DRAWGBK", formula::kIndicatorType, "DRAWGBK(1,COLORRGB(255,0,0),COLORRGB(255,255,0),0);A:C;"},
        {"DRAWSL", formula::kIndicatorType, "DRAWSL(C>=HHV(C,20),C,0.05,0,2),COLORMAGENTA;A:C;"},
        {"PLANELINEEX", formula::kIndicatorType, "PLANELINEEX(1,0,500,500),COLORMAGENTA;A:C;"},
        {"ENTERLONG", formula::kTraderType, "ENTERLONG:CROSS(C,MA(C,5));EXITLONG:CROSS(MA(C,5),C);"},
        {"SELECTION", formula::kSelectorType, "XG:CROSS(C,MA(C,10)),COLORMAGENTA;"},
    };
    return list;
}

}  // namespace kline_test
