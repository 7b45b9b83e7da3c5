/*
 * Requests a security's financial record and shows it as a table of labels and formatted values. A
 * reply runs from the callback through FinancialData::onReply, which checks and copies it, to
 * FinancialView::onFinancialData, which formats the cells into pending and posts a change. On the
 * message thread handleMessage then calls takePendingCells, which swaps them into the cells that
 * getNumRows and paintCell read. pendingLock guards pending alone, so cells must stay with the
 * message thread.
 */
#include "minute/detail/financial_view.h"

#include <cstring>

#include "minute/detail/number_formats.h"
#include "frame/components/component_messages.h"
#include "data_rules/model_change.h"

#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

using detail_text::formatFinAmount;
using detail_text::formatFinPercent;

constexpr float financialFontHeight = 18.0f;
constexpr int scrollBarThickness = 13;
constexpr int financialLeftMargin = 13;

// How a row's field is shown.
enum class Form { amount, percent, shares };

// A row's value: a field of the record in its form, or none (the record does not carry it).
struct Row {
    const char* label;
    double FinInfo::*field;
    Form form;
};

// The record holds share counts in units of 10,000.
constexpr double sharesPerUnit = 10000.0;

// A row without a field gives "--", while a field that holds 0 gets the formatters' own text for
// zero, so the two cases stay distinct in the table. The null test has to come before the member
// pointer is used. For a shares row, 15,000 units become 150,000,000 and are shown as "1.50亿".
juce::String valueText(const FinInfo& record, const Row& row) {
    if (row.field == nullptr)
        return "--";
    const double value = record.*row.field;
    switch (row.form) {
        case Form::percent:
            return formatFinPercent(value);
        case Form::shares:
            return formatFinAmount(value * sharesPerUnit);
        case Form::amount:
            break;
    }
    return formatFinAmount(value);
}

// The order here is the order on screen. The array size is fixed by rowCount, so both change
// together: with too few entries the rest would be zero-filled rows whose label is a null pointer,
// and too many do not compile.
const Row tableRows[FinancialView::rowCount] = {
    {u8"总股本", &FinInfo::ZongGuBen, Form::shares},
    {u8"每股收益", &FinInfo::MeiGuShouYi, Form::amount},
    {u8"每股净资产", &FinInfo::MeiGuJingZiChan, Form::amount},
    {u8"净资产收益率", &FinInfo::JingZiChanShouYiLv, Form::percent},
    {u8"市盈率", &FinInfo::ShiYingLv, Form::amount},
    {u8"市净率", &FinInfo::ShiJingLv, Form::amount},
    {u8"每股经营现金", &FinInfo::MeiGuJingYingXianJin, Form::amount},
    {u8"每股公积金", &FinInfo::MeiGuGongJiJin, Form::amount},
    {u8"每股未分配", &FinInfo::MeiGuWeiFenPei, Form::amount},
    {u8"股东权益比", &FinInfo::GuDongQuanYiBi, Form::amount},
    {u8"净利润同比", &FinInfo::JingLiRunTongBi, Form::amount},
    {u8"主营收入同比", &FinInfo::ZhuYingShouRuTongBi, Form::amount},
    {u8"销售毛利率", &FinInfo::XiaoShouMaoLiLv, Form::amount},
    {u8"调整每股净资", &FinInfo::TiaoZhengMeiGuJingZi, Form::amount},
    {u8"总资产", &FinInfo::ZongZiChan, Form::amount},
    {u8"流动资产", &FinInfo::LiuDongZiChan, Form::amount},
    {u8"固定资产", &FinInfo::GuDingZiChan, Form::amount},
    {u8"无形资产", nullptr, Form::amount},
    {u8"流动负债", &FinInfo::LiuDongFuZhai, Form::amount},
    {u8"长期负债", &FinInfo::ChangQiFuZhai, Form::amount},
    {u8"总负债", &FinInfo::ZongFuZhai, Form::amount},
    {u8"股东权益", &FinInfo::GuDongQuanYi, Form::amount},
    {u8"资本公积金", &FinInfo::ZiBenGongJiJin, Form::amount},
    {u8"经营现金流量", nullptr, Form::amount},
    {u8"投资现金流量", nullptr, Form::amount},
    {u8"筹资现金流量", nullptr, Form::amount},
    {u8"现金增加额", nullptr, Form::amount},
    {u8"主营收入", &FinInfo::ZhuYingShouRu, Form::amount},
    {u8"主营利润", &FinInfo::ZhuYingLiRun, Form::amount},
    {u8"营业利润", nullptr, Form::amount},
    {u8"投资收益", nullptr, Form::amount},
    {u8"营业外收支", nullptr, Form::amount},
    {u8"利润总额", nullptr, Form::amount},
    {u8"净利润", nullptr, Form::amount},
    {u8"未分配利润", nullptr, Form::amount},
    {u8"上市日期", nullptr, Form::amount},
    {u8"无限售股合计", nullptr, Form::amount},
    {u8"流通A股", &FinInfo::LiuTongAGu, Form::shares},
    {u8"流通B股", &FinInfo::LiuTongBGu, Form::shares},
    {u8"境外上市股", nullptr, Form::amount},
    {u8"其他流通股", nullptr, Form::amount},
    {u8"限售股合计", nullptr, Form::amount},
    {u8"国家持股", nullptr, Form::amount},
    {u8"国有法人股", nullptr, Form::amount},
    {u8"境内法人股", nullptr, Form::amount},
    {u8"境内自然人股", nullptr, Form::amount},
    {u8"其他发起人股", nullptr, Form::amount},
    {u8"募集法人股", nullptr, Form::amount},
    {u8"境外法人股", nullptr, Form::amount},
    {u8"境外自然人股", nullptr, Form::amount},
    {u8"优先股或其他", nullptr, Form::amount},
};

}  // namespace

// ---- FinancialData ------------------------------------------------------------------------

void FinancialData::FinancialDataCallback::recv(int qid, unsigned short kind, int param, const char* data, int bytes) {
    whileAttached([&] { owner->onReply(qid, static_cast<short>(kind), param, data, bytes); });
}

FinancialData::FinancialData(DetailSource& source)
    : source(source), callback(std::make_shared<FinancialDataCallback>(this)) {}

FinancialData::~FinancialData() {
    // Detaching comes first: it waits for a reply under way and stops later ones, so none can
    // reach this holder while the request is dropped and the members go.
    callback->detach();
    request.reset();
}

void FinancialData::subscribe(const juce::String& code) {
    // The right side runs first, so the new request is made before the handle of the earlier one
    // is replaced.
    request = source.hold(source.requestFinance(code.toStdString(), callback), callback);
}

void FinancialData::onReply(int, short type, int, const void* data, int size) {
    // The size must match exactly, since the copy below reads a whole FinInfo from the buffer.
    if (type != RequestKind::Finance || listener == nullptr || data == nullptr || size != static_cast<int>(sizeof(FinInfo)))
        return;
    FinInfo record;
    // Copied into a local because a raw byte buffer need not be aligned for FinInfo. The listener
    // gets a pointer to this local, valid only during the call.
    std::memcpy(&record, data, sizeof(record));
    listener->onFinancialData(&record);
}

// ---- FinancialView ------------------------------------------------------------------------

FinancialView::FinancialView(const juce::String& name, DetailSource& source)
    : BaseComponent(name), data(std::make_unique<FinancialData>(source)) {
    model_change::prepare(*this);
    // Set before any request exists, because onReply drops replies while there is no listener.
    data->setListener(this);

    table = std::make_unique<juce::TableListBox>();
    table->setModel(this);
    addAndMakeVisible(*table);
    table->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    auto& header = table->getHeader();
    // Column ids start at 1, as JUCE reserves 0; paintCell and resized count on ids 1 and 2.
    for (int column = 1; column <= columns; ++column)
        header.addColumn("Title" + juce::String(column), column, 60, 30, -1);
    header.setSortColumnId(1, true);
    table->setHeaderHeight(1);
    header.setVisible(false);
    table->getViewport()->setScrollBarThickness(scrollBarThickness);
}

FinancialView::~FinancialView() {
    // The holder goes first, while pending and pendingLock still exist. Left to the reverse order
    // of declaration, those two would be destroyed before it, and a reply under way could still
    // write to them.
    data.reset();
    // The table must not keep a pointer to a model that is being destroyed.
    table->setModel(nullptr);
}

juce::StringArray FinancialView::textsOf(const FinInfo& record) {
    juce::StringArray texts;
    for (const Row& row : tableRows) {
        texts.add(utf8(row.label));
        texts.add(valueText(record, row));
    }
    return texts;
}

std::vector<FinancialView::Cell> FinancialView::cellsOf(const juce::StringArray& texts) {
    std::vector<Cell> made;
    for (int i = 0; i < texts.size(); ++i) {
        // Even positions counted from 1 are values: index 0 is a label and aligned left, index 1
        // its value and aligned right.
        const bool value = (i + 1) % 2 == 0;
        made.push_back({texts[i], value ? juce::Justification::centredRight : juce::Justification::centredLeft});
    }
    return made;
}

void FinancialView::onFinancialData(const FinInfo* record) {
    if (record == nullptr)
        return;
    // Formatted before the lock is taken, so the message thread waits at most for a move. A second
    // reply that comes before the first was taken replaces it.
    auto made = cellsOf(textsOf(*record));
    {
        const std::lock_guard<std::mutex> guard(pendingLock);
        pending = std::move(made);
    }
    model_change::post(*this, Change::cells);
}

void FinancialView::takePendingCells() {
    {
        const std::lock_guard<std::mutex> guard(pendingLock);
        // Empty when an earlier change message already took the newest cells; the shown ones then
        // stay.
        if (pending.empty())
            return;
        cells.swap(pending);
        // After the swap pending holds the old cells. Without clearing them, the next change
        // message could bring them back.
        pending.clear();
    }
    // Makes the table ask getNumRows again; the count goes from 0 to 51 with the first reply.
    table->updateContent();
    repaint();
}

void FinancialView::setCode(const juce::String& code) { data->subscribe(code); }

void FinancialView::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    // A cells change carries no code to read, so it ends here and skips the linkage handling
    // below.
    if (model_change::read<Change>(message) != nullptr) {
        takePendingCells();
        return;
    }
    juce::var parsed;
    if (getLastMessage(parsed) && component_messages::functionNoOf(parsed) == FunctionNo::securityLinkage)
        setCode(component_messages::Linkage::read(parsed).code);
}

int FinancialView::getNumRows() { return static_cast<int>(cells.size()) / columns; }

void FinancialView::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool) {
    // Cells lie row by row and column ids start at 1: row 3, column 2 gives 3 * 2 + 2 - 1 = 7, the
    // value of the fourth row.
    const int index = row * columns + columnId - 1;
    if (row >= getNumRows() || index < 0 || index >= static_cast<int>(cells.size()))
        return;
    const Cell& cell = cells[static_cast<std::size_t>(index)];
    g.setFont(juce::Font(financialFontHeight));
    g.setColour(findColour(columnId == 1 ? colour_ids::financialLabel : colour_ids::financialValue));
    g.drawFittedText(cell.text, 0, 0, width, height, cell.justification, 1);
}

void FinancialView::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    g.setColour(findColour(colour_ids::financialBorder));
    g.drawRect(getLocalBounds(), 1);
}

void FinancialView::resized() {
    // Inset by one pixel on each side, since the table is a child drawn over this component and
    // would cover the border from paint.
    auto r = juce::Rectangle<int>(1, 1, getWidth() - 2, getHeight() - 2);
    r.removeFromLeft(financialLeftMargin);
    table->setBounds(r);
    auto& header = table->getHeader();
    // Room for the scroll bar is kept out of the columns. At a width of 200 the table gets 198 -
    // 13 = 185, and each column (185 - 13) / 2 = 86.
    for (int column = 1; column <= columns; ++column)
        header.setColumnWidth(column, (r.getWidth() - scrollBarThickness) / columns);
}
