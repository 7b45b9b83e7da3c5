// Drawing and commentary functions. A call paints nothing: it fills a new drawing record of
// the run with its kind and arguments, which the chart paints after the run. Each call gets a
// record of its own, so records already handed to a chart never change. The call's value is
// its first argument.
#include "formula/draw.h"
#include "library_support.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace formula::library {
namespace {

// Where an argument goes in the record.
enum class Slot {
    A,
    B,
    C,
    D,
    D1,
    D2,
    D3,
    Text,        // a text only
    TextOrB,     // a text, else the series B
    IconType,    // DRAWICON's TYPE: a number to d1; a text (picture name) makes d1 -1
    CommentIcon  // EXPLAINICON's ICON: a number clamped to [1, 4] to d1; a text makes d1 0
};

struct DrawingLayout {
    std::uint32_t id;
    std::array<Slot, 5> slots;  // the first argumentCount() are used
    bool picture;               // its text names a picture
};

using S = Slot;

const DrawingLayout kLayouts[] = {
    {331, {S::A, S::B, S::IconType}, true},                    // DRAWICON(COND,PRICE,TYPE)
    {332, {S::A, S::B, S::C, S::D, S::D1}, false},             // DRAWLINE(COND1,PRICE1,COND2,PRICE2,EXPAND)
    {333, {S::A, S::B}, false},                                // POLYLINE(COND,PRICE)
    {334, {S::A, S::B, S::C, S::D, S::D1}, false},             // STICKLINE(COND,PRICE1,PRICE2,WIDTH,EMPTY)
    {335, {S::A, S::B, S::Text}, false},                       // DRAWTEXT(COND,PRICE,TEXT)
    {336, {S::A, S::D1, S::D2, S::D3, S::Text}, false},        // DRAWTEXTEX(COND,TYPE,X,Y,TEXT)
    {53121, {S::A, S::B, S::C, S::D1}, false},                 // DRAWNUMBER(COND,PRICE,NUMBER,PRECISION)
    {53122, {S::A}, false},                                    // VERTLINE(COND)
    {53123, {S::A, S::B}, false},                              // PARTLINE(COND,PRICE)
    {53124, {S::A, S::B, S::C}, false},                        // FILLRGN(COND,PRICE1,PRICE2)
    {53125, {S::A, S::TextOrB}, false},                        // EXPLAIN(COND,TEXT)
    {53126, {S::A, S::TextOrB, S::B, S::D1, S::D2}, false},    // EXPLAINEX(COND,TEXT,NUMBER,PRECISION,SKIPLINES)
    {53127, {S::A, S::CommentIcon}, true},                     // EXPLAINICON(COND,ICON)
    {53128, {S::A, S::B, S::C, S::D, S::D1}, false},           // KLINE(O,H,L,C,T)
    {53129, {S::A, S::D1, S::D2, S::D3}, true},                // DRAWGBK(COND,COLOR1,COLOR2,D)
    {53130, {S::A, S::TextOrB}, true},                         // DRAWBKBMP(COND,BMP)
    {53131, {S::A, S::B, S::C, S::D, S::D1}, false},           // DRAWSL(COND,PRICE,SLOPE,LEN,D)
    {53134, {S::A, S::B, S::C, S::D, S::D1}, false},           // STICKLINEUD(COND,PRICE,DIR,WIDTH,EMPTY)
    {53135, {S::A, S::B, S::C, S::D, S::D1}, false},           // STICKLINEEX(COND,Y1,Y2,WIDTH,EMPTY)
    {53136, {S::A, S::B, S::C, S::D1}, false},                 // PLANELINEEX(COND,X1,X2,Y)
    {53137, {S::A, S::B, S::C}, false},                        // FILLRGNEX(COND,PRICE1,PRICE2)
};

// The pictures that formulas may name: the numbered icons of the skin's icon strip, "1" to
// "15", and "MyICON". A name is looked up here and nowhere else: a text that is not one of
// these names, a file path above all, gets no picture.
constexpr std::string_view kPictureNames[] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                              "9", "10", "11", "12", "13", "14", "15", "MyICON"};

constexpr std::uint32_t kFirstClassicId = 331;
constexpr std::uint32_t kLastClassicId = 340;
constexpr std::int32_t kClassicKindBase = 330;
constexpr std::int32_t kKindBase = 53109;
constexpr std::int32_t kNoKind = 0;

constexpr double kFirstCommentIcon = 1;
constexpr double kLastCommentIcon = 4;

std::int32_t kindOf(std::uint32_t id) {
    const auto base = id >= kFirstClassicId && id <= kLastClassicId ? kClassicKindBase : kKindBase;
    return static_cast<std::int32_t>(id) - base;
}

bool isPictureName(std::string_view name) {
    return std::find(std::begin(kPictureNames), std::end(kPictureNames), name) != std::end(kPictureNames);
}

// A series argument whole; a constant as a series of the bar count valid from bar 0.
void copySeries(FunctionCall& call, int i, CDataArray& field) {
    if (call.isSeries(i)) return field.assign(&call.series(i));
    const int bars = call.barCount();
    field.setSize(bars);
    field.fillRange(0, bars, call.constant(i));
}

CDataArray* seriesField(FormulaDraw& record, Slot slot) {
    switch (slot) {
        case Slot::A: return &record.A;
        case Slot::B:
        case Slot::TextOrB: return &record.B;
        case Slot::C: return &record.C;
        case Slot::D: return &record.D;
        default: return nullptr;
    }
}

double* numberField(FormulaDraw& record, Slot slot) {
    switch (slot) {
        case Slot::D1:
        case Slot::IconType:
        case Slot::CommentIcon: return &record.d1;
        case Slot::D2: return &record.d2;
        case Slot::D3: return &record.d3;
        default: return nullptr;
    }
}

void fillArgument(FunctionCall& call, int i, Slot slot, FormulaDraw& record) {
    if (call.isText(i)) {
        record.text = call.text(i);
        if (slot == Slot::IconType) record.d1 = -1;
        return;
    }
    if (CDataArray* series = seriesField(record, slot)) return copySeries(call, i, *series);
    double* number = numberField(record, slot);
    if (!number || !call.isConstant(i)) return;
    const double v = call.constant(i);
    *number = slot == Slot::CommentIcon ? std::clamp(v, kFirstCommentIcon, kLastCommentIcon) : v;
}

const DrawingLayout* layoutOf(std::uint32_t id) {
    const auto matches = [id](const DrawingLayout& layout) { return layout.id == id; };
    const auto it = std::find_if(std::begin(kLayouts), std::end(kLayouts), matches);
    return it != std::end(kLayouts) ? it : nullptr;
}

void draw(FunctionCall& call) {
    const DrawingLayout* layout = layoutOf(call.id());
    const std::shared_ptr<FormulaDraw> record = call.newDrawing();
    record->kind = kindOf(layout->id);
    const int count = std::min(call.argumentCount(), static_cast<int>(layout->slots.size()));
    bool named = false;
    for (int i = 0; i < count; ++i) {
        fillArgument(call, i, layout->slots[static_cast<std::size_t>(i)], *record);
        named = named || call.isText(i);
    }
    if (layout->picture && named && !isPictureName(record->text)) {
        record->reset();
        record->kind = kNoKind;
    }
    call.returnSeries(call.series(0));
}

}  // namespace
}  // namespace formula::library

namespace formula {

void registerDrawingFunctions(FunctionRegistry& registry) {
    using namespace library;
    for (const DrawingLayout& layout : kLayouts) registry.add(layout.id, draw);
}

}  // namespace formula
