/*
 * Shows one ranking as a titled table and keeps it current. subscribe hands the block path and
 * rank kind to the model; the model's change call arrives on the data module's thread and only
 * posts a message, and handleMessage then has refresh rebuild the table from a copy of the model's
 * rows. The columns must be set before rows can be shown, since refresh sizes its cell buffers by
 * columnCount. A user's selection goes out as a linkage message, a click goes to the owner, and a
 * new period changes the kind and subscribes again.
 */
#include "quotes/rank/rank_component.h"

#include "look/text/utf8.h"
#include "look/skin/colour_ids.h"
#include "quotes/model/quotation_title_mgr.h"

namespace RankList {

namespace {

constexpr int periodBoxWidth = 80;
constexpr int titleFontHeight = 18;
// The least room between the title and the period choice's label.
constexpr int titleGap = 8;

juce::String rankCodeOfQuote(const Dyna& quote) {
    return utf8Field(quote.Obj, sizeof quote.Obj);
}

// The speed kind a period id gives a fast-move rank kind: one minute or five minutes, rising
// (2, 3) or falling (4, 5); anything else keeps the kind.
int kindForPeriod(int kind, int periodId) {
    // Both kinds of a pair are accepted, so the choice can go back and forth: kind 3 with period 1
    // gives 2, and kind 2 with period 5 gives 3 again. A rising kind never turns into a falling
    // one.
    if ((kind == 2 || kind == 3) && (periodId == 1 || periodId == 5))
        return periodId == 1 ? 2 : 3;
    if ((kind == 4 || kind == 5) && (periodId == 1 || periodId == 5))
        return periodId == 1 ? 4 : 5;
    return kind;
}

}  // namespace

CRankComponent::CRankComponent(const juce::String& paneTitle, int kind, BlockFeed& blocks)
    : CQuotationViewBase({}), rankModel(blocks), title(paneTitle), rankKind(kind) {
    // The period box starts hidden and shows only if setPeriodChoices asks for it.
    rankModel.setRankListener(this);
    addChildComponent(periodBox);
    periodBox.addListener(this);
    table->getTableListBox()->setRowHeight(tableRowHeight);
    table->getTableListBox()->setHeaderHeight(tableHeaderHeight);
    lookAndFeelChanged();
}

// The model's listener is cleared first, as its calls come from another thread and must not reach
// a pane that is being taken apart.
CRankComponent::~CRankComponent() {
    rankModel.setRankListener(nullptr);
    periodBox.removeListener(this);
}

int CRankComponent::setColumnTitles(const juce::StringArray& titles) {
    columnTitles.assign(titles.begin(), titles.end());
    std::vector<juce::String> keys;
    CQuotationTitleMgr::getInstance()->getKeysOfTitles(columnTitles, keys);
    std::vector<QuoteColumnDef> columns;
    CQuotationTitleMgr::getInstance()->getColumnsOfKeys(keys, columns);
    table->setColumns(columns);
    columnCount = static_cast<int>(columnTitles.size());
    // A box narrower than its columns' base widths shares its width among them; the name gives
    // way first, the numbers stay whole.
    int nameColumn = 0;
    // Column numbers start at 1 here, so a name column at index 1 gives 2, and 0 means that no
    // column is the name.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].key == "MingCheng")
            nameColumn = static_cast<int>(i) + 1;
    table->getTableView()->setSharesWidth(true, nameColumn);
    return columnCount;
}

// Texts and ids are paired by position, and a surplus in either list is ignored. The last choice
// becomes the selected one: with ids 1 and 5, period 5 is chosen and a pane of kind 2 moves to
// kind 3. The notification is asynchronous, so comboBoxChanged runs after the caller has finished
// its setup.
void CRankComponent::setPeriodChoices(const juce::StringArray& texts, const juce::Array<int>& ids, bool visible) {
    if (texts.isEmpty())
        return;
    hasPeriod = visible;
    const int count = juce::jmin(texts.size(), ids.size());
    for (int i = 0; i < count; ++i)
        periodBox.addItem(texts[i], ids[i]);
    if (count > 0)
        periodBox.setSelectedId(ids[count - 1], juce::sendNotificationAsync);
    periodBox.setVisible(visible);
}

void CRankComponent::subscribe(const juce::String& path) {
    if (path.isEmpty())
        return;
    // Kept so that comboBoxChanged can subscribe to the same block with another kind. An empty
    // path returns earlier and leaves the current subscription alone.
    blockPath = path;
    rankModel.subscribe(path, rankKind);
}

juce::String CRankComponent::firstSelectedCode() {
    const auto selected = table->getSelectedRows();
    juce::String code;
    if (selected.isEmpty() || !codeAtRow(selected[0], code))
        return {};
    return code;
}

// Reads the model, not the table's texts. An empty code marks an unused slot, the same test that
// ends the loop in refresh; on false, out is unchanged.
bool CRankComponent::codeAtRow(int row, juce::String& out) {
    Dyna quote;
    if (!rankModel.getRow(row, quote) || quote.Obj[0] == '\0')
        return false;
    out = rankCodeOfQuote(quote);
    return true;
}

void CRankComponent::lookAndFeelChanged() {
    periodBox.setColour(juce::ComboBox::backgroundColourId, findColour(colour_ids::rankBackground));
    periodBox.setColour(juce::ComboBox::buttonColourId, findColour(colour_ids::rankBackground));
    periodBox.setColour(juce::ComboBox::textColourId, findColour(colour_ids::rankText));
    periodBox.setColour(juce::ComboBox::arrowColourId, findColour(colour_ids::rankText));
    periodBox.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    // The rows' colours are the skin's: they are made again, not left to the next push.
    CQuotationViewBase::lookAndFeelChanged();
}

void CRankComponent::paint(juce::Graphics& g) {
    BaseComponent::paint(g);
    const juce::Rectangle<int> strip(0, 0, getWidth(), titleHeight);
    g.setColour(findColour(colour_ids::rankBackground));
    g.fillRect(strip);
    g.setFont(juce::Font(static_cast<float>(titleFontHeight)));
    g.setColour(findColour(colour_ids::rankTitleText));
    g.drawText(title, titleBox(), juce::Justification::centred, true);
    g.setColour(findColour(colour_ids::rankText));
    if (periodBox.isVisible())
        g.drawText(utf8("周期："), periodLabelBox(), juce::Justification::centred, true);
}

juce::Rectangle<int> CRankComponent::periodLabelBox() const {
    if (!periodBox.isVisible())
        return {};
    // The label ends 3 pixels before the period box. In a pane 400 wide it covers 265 to 315, and
    // the box starts at 318.
    return {getWidth() - 135, 0, 50, titleHeight};
}

juce::Rectangle<int> CRankComponent::titleBox() const {
    const juce::Rectangle<int> strip(0, 0, getWidth(), titleHeight);
    const auto label = periodLabelBox();
    if (label.isEmpty())
        return strip;
    const int width = juce::Font(static_cast<float>(titleFontHeight)).getStringWidth(title) + 2;
    const auto centred = strip.withSizeKeepingCentre(width, titleHeight);
    // With a pane 400 wide the label starts at 265. A box 102 wide, centred, ends at 251, and 251
    // + 8 fits. One 152 wide ends at 276 and does not, so the title gets the strip from 0 to 257.
    // In a pane narrower than 143 that width becomes 0 instead of negative.
    if (centred.getRight() + titleGap <= label.getX())
        return centred;
    return strip.withRight(juce::jmax(0, label.getX() - titleGap));
}

void CRankComponent::resized() {
    // The base lays out first, because the table's bounds set below must win to keep the title
    // strip free.
    CQuotationViewBase::resized();
    periodBox.setBounds(getWidth() - 82, 0, periodBoxWidth, titleHeight);
    table->setBounds(getLocalBounds().withTrimmedTop(titleHeight));
}

void CRankComponent::refresh() {
    if (table == nullptr)
        return;
    // The rows are replaced in one step, so a row the user chose stays selected; whatever the
    // table does to its selection meanwhile is not the user's choice.
    const juce::ScopedValueSetter<bool> itself(selectingItself, true);
    table->clear(false);
    std::vector<juce::String> texts(static_cast<size_t>(columnCount));
    std::vector<juce::Colour> colours(static_cast<size_t>(columnCount));
    std::vector<Dyna> rows;
    rankModel.copyRows(rows);
    for (size_t j = 0; j < rows.size() && rows[j].Obj[0] != '\0'; ++j) {
        // The buffers are shared by the rows, so they are reset for each one; a cell that
        // fillCells leaves alone then shows the placeholder, not the previous row's value.
        std::fill(texts.begin(), texts.end(), CTableModel::placeholder());
        std::fill(colours.begin(), colours.end(), findColour(colour_ids::quoteCellText));
        fillCells(rows[j], static_cast<int>(j) + 1, texts.data(), colours.data(), rankKind);
        table->appendRow(texts.data(), colours.data(), columnCount);
    }
    table->refresh();
    // Runs while selectingItself is still set, so selectionChanged ignores this selection: it
    // sends no linkage and does not end the automatic choice.
    if (selectFirstRow && table->getNumRows() > 0)
        table->selectRow(0, false);
}

void CRankComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    const auto* change = model_change::read<Change>(message);
    if (change != nullptr && change->what == Change::quote)
        refresh();
}

// Reports the selected row's code to the owner, also when the click hits a row that was already
// selected. Linkage is left to selectionChanged.
void CRankComponent::cellClicked(CTableView*) {
    const auto code = firstSelectedCode();
    if (code.isNotEmpty() && owner != nullptr)
        owner->codeClicked(code);
}

void CRankComponent::selectionChanged(int, CTableView*) {
    if (selectingItself)
        return;
    // The user chose a row: it stays chosen through later pushes.
    selectFirstRow = false;
    const auto code = firstSelectedCode();
    if (code.isNotEmpty())
        sendCodeLinkageMessage(linkageSender, code, {}, {}, 0);
}

void CRankComponent::comboBoxChanged(juce::ComboBox* box) {
    if (box != &periodBox)
        return;
    // The kind is stored even when no block is set yet; subscribe then returns at once, and the
    // first real subscription uses the new kind.
    rankKind = kindForPeriod(rankKind, periodBox.getSelectedId());
    subscribe(blockPath);
}

// Touches no rows or components, as it runs on the data module's thread; refresh copies the rows
// later on the message thread.
void CRankComponent::rankRowsChanged() { model_change::post(*this, Change::quote); }

}  // namespace RankList
