/*
 * Keeps the drawn objects of one security, creates them from tool ids, and loads and saves them.
 * It also passes mouse, toolbox, menu and dialog actions on to them. All periods and price
 * adjustments share one list, and only the objects whose record matches the current view are shown
 * or edited. drawingState mirrors the state of the object being drawn: while it is new or placing,
 * the manager's move and press handlers stand back. Dialogs run a nested message loop in which the
 * manager itself may be destroyed, so code after them checks that it is still alive before
 * touching a member.
 */
#include "drawing/line_manager.h"

#include <array>
#include <functional>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>

#include "look/desktop/program_log.h"
#include "look/dialogs/common_dialog.h"
#include "drawing/channel_tools.h"
#include "drawing/curve_tools.h"
#include "drawing/draw_line_tools.h"
#include "drawing/drawing_files.h"
#include "drawing/fib_time_tools.h"
#include "drawing/fork_tools.h"
#include "drawing/gann_tools.h"
#include "drawing/line_option.h"
#include "drawing/lines_document.h"
#include "drawing/mark_tools.h"
#include "drawing/period_tools.h"
#include "drawing/ruler_tools.h"
#include "drawing/set_line.h"
#include "drawing/shape_tools.h"
#include "drawing/style_widgets.h"
#include "drawing/two_point_lines.h"
#include "drawing/wave_tools.h"
#include "look/text/utf8.h"

namespace line_factory {

namespace {

using Maker = std::shared_ptr<CLine> (*)();

// Each instantiation has the same plain function type whatever the tool, which lets one table of
// pointers hold them all.
template <typename Tool>
std::shared_ptr<CLine> makeTool() {
    return std::make_shared<Tool>();
}

// Every tool id (1 to 69 but for 22, 24, 27, 28 and the toolbox's commands 46 to 51) has its
// place here; a place without a maker draws nothing yet.
constexpr int toolIdCount = 70;
std::array<Maker, toolIdCount> makeTable() {
    // The braces set every place to null, so an id that gets no maker below is recognised by make.
    std::array<Maker, toolIdCount> table{};
    table[1] = &makeTool<Segment_Line>;
    table[2] = &makeTool<Straight_Line>;
    table[3] = &makeTool<Arrow_Line>;
    table[4] = &makeTool<Ray_Line>;
    table[5] = &makeTool<Parallel_Line>;
    table[6] = &makeTool<PriceRoute_Line>;
    table[7] = &makeTool<Horiz_Line>;
    table[8] = &makeTool<Vertical_Line>;
    table[9] = &makeTool<Arc_Line>;
    table[10] = &makeTool<Cricle_Line>;
    table[11] = &makeTool<FibonacciCircle>;
    table[12] = &makeTool<MultipleArc>;
    table[13] = &makeTool<Parabola>;
    table[14] = &makeTool<Parabola3>;
    table[15] = &makeTool<Sinusoidal>;
    table[16] = &makeTool<LogarithmScrew>;
    table[17] = &makeTool<WaveRuler_Line>;
    table[18] = &makeTool<GoldSplit_Line>;
    table[19] = &makeTool<GoldSplitA>;
    table[20] = &makeTool<GoldSplitB>;
    table[21] = &makeTool<Percent_Line>;
    table[23] = &makeTool<RangeRuler>;
    table[25] = &makeTool<MeasureTarget>;
    table[26] = &makeTool<SolutionPoint>;
    table[29] = &makeTool<QvRect>;
    table[30] = &makeTool<SpaceTimeRectangle>;
    table[31] = &makeTool<BoxLine>;
    table[32] = &makeTool<Triangle>;
    table[33] = &makeTool<Qv_Parallelogram>;
    table[34] = &makeTool<TextDescription>;
    table[35] = &makeTool<SignRise>;
    table[36] = &makeTool<SignFall>;
    table[37] = &makeTool<CPeriod_Line>;
    table[38] = &makeTool<CFibonacci_Line>;
    table[39] = &makeTool<FreeFabonacciLine>;
    table[40] = &makeTool<FibonacciTime>;
    table[41] = &makeTool<FreePeriod>;
    table[42] = &makeTool<TimeChi>;
    table[43] = &makeTool<PeriodChi>;
    table[44] = &makeTool<SymmetricLine>;
    table[45] = &makeTool<SymmetricAngleLine>;
    table[52] = &makeTool<LinearRecusive>;
    table[53] = &makeTool<LinearRecusiveBelt>;
    table[54] = &makeTool<RecusivePath>;
    table[55] = &makeTool<StandardDiffPath>;
    table[56] = &makeTool<AscendPath>;
    table[57] = &makeTool<DescendPath>;
    table[58] = &makeTool<ThreeWaveLine>;
    table[59] = &makeTool<FiveWaveLine>;
    table[60] = &makeTool<EightWaveLine>;
    table[61] = &makeTool<TouJianXing>;
    table[62] = &makeTool<MTouWDi>;
    table[63] = &makeTool<GannAngleLine>;
    table[64] = &makeTool<GannBox>;
    table[65] = &makeTool<SpeedDownLine>;
    table[66] = &makeTool<AndrewFork>;
    table[67] = &makeTool<MultiplePath>;
    table[68] = &makeTool<FenceLine>;
    table[69] = &makeTool<GannGrid>;
    return table;
}

}  // namespace

// Ids come from the toolbox and from stored files, so they are checked before the lookup. Id 22 is
// in range but has no maker, and id 70 is past the table; both give an empty pointer, which
// callers must test.
std::shared_ptr<CLine> make(int id) {
    static const auto table = makeTable();
    if (id <= 0 || id >= toolIdCount || table[static_cast<std::size_t>(id)] == nullptr)
        return {};
    return table[static_cast<std::size_t>(id)]();
}

}  // namespace line_factory

namespace {

constexpr int menuDelete = drawing_tools::deleteLineCommand;
constexpr int menuSettings = drawing_tools::settingsCommand;

bool sameFont(const juce::Font& a, const juce::Font& b) {
    return a.getTypefaceName() == b.getTypefaceName() && a.getHeight() == b.getHeight() &&
           a.getStyleFlags() == b.getStyleFlags();
}

// The style of target becomes its own snapshot with the fields in which chosen differs from
// opening taken from chosen.
void applyChangedFields(Line_Data& target, const Line_Data& snapshot, const Line_Data& opening,
                        const Line_Data& chosen) {
    // Starting from the snapshot, not from the target's present style, makes repeated calls
    // independent of each other. With a snapshot width of 3 and an opening width of 1, choosing 2
    // gives 2, and choosing 1 again brings back 3.
    target.copyStyle(snapshot);
    if (chosen.Thick != opening.Thick)
        target.Thick = chosen.Thick;
    if (chosen.LineMode != opening.LineMode)
        target.LineMode = chosen.LineMode;
    if (chosen.Color != opening.Color)
        target.Color = chosen.Color;
    if (chosen.backgroundColor != opening.backgroundColor)
        target.backgroundColor = chosen.backgroundColor;
    if (!sameFont(chosen.font, opening.font))
        target.font = chosen.font;
    if (chosen.Text != opening.Text)
        target.Text = chosen.Text;
    if (chosen.IsHide != opening.IsHide)
        target.IsHide = chosen.IsHide;
}

std::unique_ptr<juce::Label> noLinesNotice() {
    auto label = std::make_unique<juce::Label>();
    label->setText(utf8("抱歉,暂时没有画线需要设置。"), juce::dontSendNotification);
    label->setColour(juce::Label::backgroundColourId, juce::Colour(0xfffafafa));
    label->setColour(juce::Label::textColourId, juce::Colour(0xff333333));
    label->setJustificationType(juce::Justification::centred);
    label->setFont(juce::Font(18.0f, juce::Font::plain));
    label->setSize(420, 310);
    return label;
}

}  // namespace

CLine_Manager::CLine_Manager() {
    auto* tools = CDrawLineTools::getInstance();
    commandConnection = tools->connectCommandSignal([this](int id) { onCommand(id); });
    toolConnection = tools->connectToolSignal([this](int id) { onToolPicked(id); });
    // The manager takes no clicks itself but lets its children take them. Its own mouse handlers
    // are reached through the listener that addLine registers on each object.
    setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(true);
}

CLine_Manager::~CLine_Manager() {
    *alive = false;
    // The dialog and the toolbox connections go first, so that neither can call back into a
    // manager being taken apart. Saving has to come before the list is cleared, or there would be
    // nothing left to write.
    cancelOpenDialog();
    commandConnection.disconnect();
    toolConnection.disconnect();
    saveLines();
    lines.clear();
    disconnectConversions();
}

bool CLine_Manager::isInView(const CLine& line) const {
    const auto& d = line.getLineData();
    return d.timePeriod == period && d.recoveryRight == recoverRight;
}

// saveLines picks its file by the member code, so the old objects must be saved before code
// changes. The closing refreshLines is needed too: created objects start as new, and saveLines
// leaves out an object in that state until it has been made idle.
void CLine_Manager::setSecurity(const juce::String& newCode) {
    if (newCode == code)
        return;
    cancelOpenDialog();
    if (code.isNotEmpty()) {
        saveLines();
        lines.clear();
    }
    loadLines(newCode);
    code = newCode;
    refreshLines();
}

void CLine_Manager::setPeriod(int newPeriod) {
    if (newPeriod == period)
        return;
    period = newPeriod;
    refreshLines();
}

void CLine_Manager::setRecoverRight(int right) {
    if (right == recoverRight)
        return;
    recoverRight = right;
    refreshLines();
}

// Objects of the view that are hidden by their flag are updated as well. Each asks for its
// positions through positionSignal, which addLine relays to the manager's own signal, so the chart
// must be connected there.
void CLine_Manager::updateLines() {
    for (auto& line : lines)
        if (isInView(*line))
            line->updateAnchorPositions();
    repaint();
}

bool CLine_Manager::hasSelectedLine() const { return getSelectedLine() != nullptr; }

// The answer comes from the cursor mode that the last mouseMove left on each object; the event's
// position is not looked at.
bool CLine_Manager::isMouseOverLine(const juce::MouseEvent&) const {
    for (const auto& line : lines)
        if (isInView(*line) && line->showsHoverCursor())
            return true;
    return false;
}

std::shared_ptr<CLine> CLine_Manager::createLine(int id) {
    auto line = line_factory::make(id);
    if (line == nullptr)
        return {};
    return addLine(std::move(line));
}

std::shared_ptr<CLine> CLine_Manager::addLine(std::shared_ptr<CLine> line) {
    // A new object puts the manager into its drawing state at once, which stops mouseMove and
    // mouseDown from passing events to the other objects.
    drawingState = line->getState();
    auto& record = line->getLineData();
    // The first object of the same tool serves as the style model, even when it belongs to another
    // view. The new object is not in the list yet, so it cannot find itself.
    const CLine* sameTool = nullptr;
    for (const auto& other : lines)
        if (other->getLineData().Id == record.Id) {
            sameTool = other.get();
            break;
        }
    // The style is taken from the first source that has one: an existing object of the tool, then
    // the tool's stored default, then the object's own initial style, which is stored as the
    // default for later ones.
    LineOption option;
    auto* options = LineOptionMgr::getInstance();
    if (sameTool != nullptr) {
        const auto& from = sameTool->getLineData();
        record.backgroundColor = from.backgroundColor;
        record.Color = from.Color;
        record.font = from.font;
        record.Thick = from.Thick;
        record.LineMode = from.LineMode;
    } else if (options->find(record.Id, option)) {
        record.backgroundColor = option.backgroundColour;
        // A default that still follows the skin colour the tool's own colour stands for keeps
        // the tool's own value of it (the channels' yellow in the black skin).
        const bool ownBuiltIn = option.skinColour >= 0 && option.skinColour == record.madeWithSkinColour &&
                                record.Color == line_style::builtInLineColour(option.skinColour);
        if (!ownBuiltIn)
            record.Color = option.colour;
        record.font = option.font;
        record.LineMode = option.lineMode;
        record.Thick = option.thick;
    } else {
        option.lineId = record.Id;
        option.thick = record.Thick;
        option.lineMode = record.LineMode;
        option.colour = record.Color;
        option.backgroundColour = record.backgroundColor;
        option.font = record.font;
        // The skin colour (random or built-in) of the tool's first object follows the skin as
        // its default.
        option.skinColour = record.madeWithSkinColour;
        options->store(option);
    }
    lines.push_back(line);
    // The object is added invisible. onToolPicked shows a newly picked one, and refreshLines shows
    // loaded ones according to view and hidden flag.
    addChildComponent(*line);
    // The object belongs to the view in which it is made. For a loaded one this is provisional, as
    // reading its record replaces both values.
    record.setPeriodAndRight(period, recoverRight);
    line->addMouseListener(this, true);
    line->setBounds(getLocalBounds());

    // The slots capture only the manager. Capturing the shared pointer instead would make the
    // object own itself through its signals, and it would never be freed.
    CLine* raw = line.get();
    raw->settingsSignal.connect([this] { openSettingsDialog(); });
    raw->stateSignal.connect([this](int state) { setDrawingState(state); });
    // The relays pass the same pointers and references on, so the chart's answer lands directly in
    // the caller's anchor before the object's emit returns.
    raw->resolveSignal.connect([this](KeyPoint* k, bool snap) { resolveSignal(k, snap); });
    raw->barLocateSignal.connect([this](KeyPoint* k) { barLocateSignal(k); });
    raw->positionSignal.connect([this](KeyPoint* k) { positionSignal(k); });
    raw->barMetricsSignal.connect([this](float& step, float& gap) { barMetricsSignal(step, gap); });
    raw->barsBetweenSignal.connect([this](juce::Point<float>& a, juce::Point<float>& b,
                                          std::vector<CandleRecord>& out) { barsBetweenSignal(a, b, out); });
    return line;
}

// Objects of other views are reset as well, so no selection survives a change of view. Those are
// hidden directly, because applyHideFlag looks only at the record's flag and would show them.
void CLine_Manager::refreshLines() {
    for (auto& line : lines) {
        line->setState(CLine::stateIdle);
        line->setSelected(false);
        drawingState = CLine::stateIdle;
        if (isInView(*line))
            line->applyHideFlag();
        else
            line->setVisible(false);
    }
}

std::shared_ptr<CLine> CLine_Manager::getSelectedLine() const {
    for (const auto& line : lines)
        if (isInView(*line) && line->isSelected())
            return line;
    return {};
}

void CLine_Manager::removeLine(std::size_t index) {
    // The child is detached before the erase, which may drop the last reference and destroy the
    // component. References to the list element are invalid afterwards.
    removeChildComponent(lines[index].get());
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
}

void CLine_Manager::removeLine(const CLine* line) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].get() == line) {
            removeLine(i);
            return;
        }
}

void CLine_Manager::onToolPicked(int id) {
    // An unfinished object is dropped when another tool is picked. The index stays put after a
    // removal because the next object has moved into that place; it advances only past objects
    // that are kept.
    for (std::size_t i = 0; i < lines.size();) {
        auto& line = *lines[i];
        if (line.getState() == CLine::stateNew || line.getState() == CLine::statePlacing) {
            removeLine(i);
            continue;
        }
        if (line.getState() == CLine::stateSelected) {
            line.setState(CLine::stateIdle);
            line.setSelected(false);
            line.repaint();
        }
        ++i;
    }
    // Nothing is being drawn now, unless the pick makes a new object.
    drawingState = CLine::stateIdle;
    // The toolbox's command ids have no maker, so picking one of them creates nothing and the
    // drawing state stays idle.
    if (auto line = createLine(id))
        line->setVisible(true);
}

void CLine_Manager::onCommand(int id) {
    using namespace drawing_tools;
    if (id == hideShowCommand) {
        auto* tools = CDrawLineTools::getInstanceWithoutCreating();
        auto* item = tools != nullptr ? tools->findItem(hideShowCommand) : nullptr;
        // The toolbox button's state is applied to the whole view, overwriting flags set on single
        // objects. Without a toolbox or its item the objects are shown.
        const bool hide = item != nullptr && item->isSelected();
        for (auto& line : lines)
            if (isInView(*line)) {
                line->getLineData().IsHide = hide;
                line->applyHideFlag();
            }
    } else if (id == deleteAllCommand) {
        DeleteLineComponent confirmation;
        // The connection is kept as a member so that cancelOpenDialog can cut it; a confirmation
        // arriving after a change of security must not delete the new security's objects.
        openConfirmation = confirmation.connectConfirmed([this] { deleteAllInView(); });
        bool managerAlive = true;
        const int result = runDialog(utf8("提示"), confirmation, 360, 200, managerAlive);
        // When the manager has gone during the dialog, even disconnecting would touch a destroyed
        // member, so nothing but a return is possible.
        if (!managerAlive)
            return;
        openConfirmation.disconnect();
        if (result == 1)
            if (auto* tools = CDrawLineTools::getInstanceWithoutCreating())
                tools->closeFreehand();
    } else if (id == settingsCommand) {
        openSettingsDialog();
    }
}

int CLine_Manager::runDialog(const juce::String& title, juce::Component& content, int width, int height,
                             bool& managerAlive) {
    // The weak token is a local copy on the stack and outlives the manager. After the modal loop
    // it tells whether members may still be used, and the caller gets the same answer through
    // managerAlive.
    std::weak_ptr<bool> token = alive;
    CQvCommonDialog dialog(title, &content, juce::DocumentWindow::closeButton, true, false);
    dialog.setContentComponentSize(width, height);
    openDialog = &dialog;
    const int result = dialog.runModal();
    managerAlive = !token.expired() && *token.lock();
    if (managerAlive)
        openDialog = nullptr;
    return result;
}

void CLine_Manager::cancelOpenDialog() {
    if (openDialog == nullptr)
        return;
    // The settings content is cancelled while the pointer to it is still valid. The caller of
    // runModal resumes only later, when its loop unwinds, so the connection and the snapshots are
    // dropped here without waiting for it.
    if (openSettings != nullptr)
        openSettings->cancel();
    openSettings = nullptr;
    openConfirmation.disconnect();
    styleSnapshots.clear();
    // The result 2 differs from the 1 that onCommand tests for, so a cancelled confirmation does
    // not close the freehand drawing.
    openDialog->exitModalState(2);
    openDialog = nullptr;
}

void CLine_Manager::openSettingsDialog() {
    // One dialog at a time: openDialog and the snapshots have room for a single one, and a second
    // would overwrite them.
    if (openDialog != nullptr)
        return;
    // These shared pointers keep the offered objects alive until the dialog has returned, even if
    // they are removed from the list meanwhile.
    std::vector<std::shared_ptr<CLine>> inView;
    for (const auto& line : lines)
        if (isInView(*line))
            inView.push_back(line);
    bool managerAlive = true;
    if (inView.empty()) {
        auto notice = noLinesNotice();
        runDialog(utf8("画线设置"), *notice, 420, 300, managerAlive);
        return;
    }
    // Snapshots are taken of the objects in other views too, since applyToolStyle changes every
    // object of a tool except text notes across views.
    for (const auto& line : lines)
        styleSnapshots[line.get()] = line->getLineData().copyWithoutAnchors();
    auto settings = std::make_unique<CSet_Line>(inView);
    settings->styleChanged.connect([this](int id, Line_Data* record) { applyToolStyle(id, record); });
    settings->selectInitialRow();
    openSettings = settings.get();
    runDialog(utf8("画线设置"), *settings, 420, 300, managerAlive);
    if (!managerAlive)
        return;
    openSettings = nullptr;
    // The dialog content goes before the snapshots, and openSettings is already null by then, so
    // it never points to a destroyed component.
    settings.reset();
    styleSnapshots.clear();
}

// Carries a choice in the settings dialog to the tool's other objects without levelling their
// differences. If the dialog opened on a red object of width 1 and only the colour is changed to
// blue, an object of width 3 turns blue and keeps its 3.
void CLine_Manager::applyToolStyle(int id, Line_Data* record) {
    if (record == nullptr)
        return;
    // The first object of the tool offered in the dialog: its style at opening.
    const Line_Data* opening = nullptr;
    for (const auto& line : lines)
        if (line->getLineData().Id == id && isInView(*line)) {
            auto found = styleSnapshots.find(line.get());
            if (found != styleSnapshots.end())
                opening = found->second.get();
            // The search ends at the first match in any case, because the comparison needs the
            // opening style of that one object only.
            break;
        }
    for (auto& line : lines) {
        auto& data = line->getLineData();
        if (data.Id != id)
            continue;
        // A text note carries its own text, so the choice reaches only the selected note in the
        // current view and not the other notes.
        const bool textNote = id == 34;
        if (textNote && (!isInView(*line) || !line->isSelected()))
            continue;
        auto snapshot = styleSnapshots.find(line.get());
        if (opening != nullptr && snapshot != styleSnapshots.end()) {
            Line_Data style;
            applyChangedFields(style, *snapshot->second, *opening, *record);
            // applyStyle also shows or hides the object. One from another view must stay
            // invisible, so only its record is changed.
            if (isInView(*line))
                line->applyStyle(style);
            else
                data.copyStyle(style);
        } else if (isInView(*line)) {
            // Without snapshots to compare with, the chosen style is taken over whole.
            line->applyStyle(*record);
        } else {
            data.copyStyle(*record);
        }
    }
}

void CLine_Manager::deleteAllInView() {
    for (std::size_t i = 0; i < lines.size();) {
        if (isInView(*lines[i]))
            removeLine(i);
        else
            ++i;
    }
}

void CLine_Manager::fillLineMenu(juce::PopupMenu& menu) const {
    menu.addItem(menuDelete, TRANS(utf8("删除\tDelete")), true, false);
    menu.addItem(menuSettings, TRANS(utf8("设置")), true, false);
}

// A menu closed without a choice reports 0, which matches neither command and does nothing. The
// Delete key comes through here as well.
void CLine_Manager::onMenuResult(int id) {
    if (id == menuDelete) {
        if (auto line = getSelectedLine())
            removeLine(line.get());
    } else if (id == menuSettings) {
        openSettingsDialog();
    }
}

// Returns true only when a file has been written. Having nothing to write, even when the old file
// was deleted for it, counts as false.
bool CLine_Manager::saveLines() {
    if (code.isEmpty())
        return false;
    // The folder is the one loadLines noted, so objects go back to where they were read from.
    // linesWritable is tested before the deletion below as well as before writing, which protects
    // a file whose content could not be read and set aside.
    const auto file = drawing_files::linesFile(linesFolder, code);
    if (file == juce::File() || !linesWritable)
        return false;
    // An object still being drawn is not written.
    std::vector<const CLine*> complete;
    for (const auto& line : lines)
        if (line->getState() != CLine::stateNew && line->getState() != CLine::statePlacing)
            complete.push_back(line.get());
    // With no finished object, a missing file is not created and an existing one is deleted, so
    // that removed objects do not return at the next load.
    if (!file.existsAsFile()) {
        if (complete.empty())
            return false;
    } else if (complete.empty()) {
        if (!file.deleteFile())
            QV_PROGRAM_LOG(Error, "cannot delete " << file.getFullPathName());
        return false;
    }
    // Building or formatting the tree can throw. The destructor calls this method, and an
    // exception leaving a destructor would end the program, so it is caught and logged here.
    try {
        boost::property_tree::ptree document, array;
        document.put("version", "1");
        for (const auto* line : complete)
            line->writeToTree(array);
        document.add_child("qv_lines", array);
        std::ostringstream text;
        boost::property_tree::write_json(text, document, true);
        if (!drawing_files::write(file, utf8(text.str().c_str()))) {
            QV_PROGRAM_LOG(Error, "cannot write the drawn lines to " << file.getFullPathName());
            return false;
        }
    } catch (const std::exception& e) {
        QV_PROGRAM_LOG(Error, "cannot write the drawn lines to " << file.getFullPathName() << ": " << e.what());
        return false;
    }
    return true;
}

bool CLine_Manager::loadLines(const juce::String& securityCode) {
    linesFolder = drawing_files::drawLineFolder();
    // The flag belongs to the file of one security and has to be reset for each load, or one bad
    // file would block saving for the next security.
    linesWritable = true;
    if (securityCode.isEmpty())
        return false;
    const auto file = drawing_files::linesFile(linesFolder, securityCode);
    if (file == juce::File() || !file.existsAsFile())
        return false;
    boost::property_tree::ptree document;
    const auto outcome = lines_document::read(file, document);
    juce::String failure = outcome.getErrorMessage();
    // The default is a named object because get_child returns a reference to it, which must stay
    // valid for the whole loop.
    const boost::property_tree::ptree none;
    for (const auto& element : document.get_child("qv_lines", none)) {
        // An element without an id reads as 0, for which no tool exists, and is skipped. The style
        // and view that addLine gives the object are replaced when its record is read.
        auto line = createLine(element.second.get<int>("Id", 0));
        if (line == nullptr)
            continue;
        try {
            line->readFromTree(element.second);
        } catch (const std::exception& e) {
            // Never painted nor written back: the file keeps it (set aside below).
            removeLine(line.get());
            failure = e.what();
        }
    }
    // A failure in one element does not stop the others from loading. Whether the file may be
    // written again depends on the result of setting it aside.
    if (failure.isNotEmpty())
        linesWritable = drawing_files::setAside(file, failure);
    return true;
}

void CLine_Manager::mouseMove(const juce::MouseEvent& e) {
    Component::mouseMove(e);
    // An object being drawn gets its events directly as a component; passing moves to the finished
    // ones would change their cursors during the placing.
    if (drawingState == CLine::stateNew || drawingState == CLine::statePlacing)
        return;
    // Every line covers the manager, so one event in the manager's terms serves them all. The
    // lines shown are those of the current view that are not hidden (refreshLines and the hide
    // command keep it so).
    const auto here = e.getEventRelativeTo(this);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CLine& line = *lines[i];
        if (!line.isVisible())
            continue;
        line.mouseMove(here);
        // The first engaged object in list order ends the round, so where figures overlap those
        // later in the list do not get this move.
        if (line.isEngaged())
            break;
    }
}

void CLine_Manager::mouseDown(const juce::MouseEvent& e) {
    if (drawingState == CLine::stateNew || drawingState == CLine::statePlacing)
        return;
    const auto here = e.getEventRelativeTo(this);
    // The loop runs over a copy of the list, because a press can remove an object or open a dialog
    // in which the list changes. The copied pointers also keep the pressed object alive until the
    // loop ends.
    for (auto& line : std::vector<std::shared_ptr<CLine>>(lines)) {
        if (!isInView(*line) || line->getLineData().IsHide)
            continue;
        line->mouseDown(here);
        // The object's cursor, set by the last move, decides whether this press deletes it. The
        // break limits one press to one object, and the tool is then released, so the next
        // deletion needs a new pick.
        if (e.mods.isLeftButtonDown() && line->showsDeleteCursor()) {
            removeLine(line.get());
            auto* tools = CDrawLineTools::getInstanceWithoutCreating();
            if (tools != nullptr && tools->getSelectedToolId() == drawing_tools::deleteLineCommand)
                tools->deselectTool(drawing_tools::deleteLineCommand);
            break;
        }
    }
}

void CLine_Manager::mouseUp(const juce::MouseEvent& e) {
    Component::mouseUp(e);
    auto* tools = CDrawLineTools::getInstanceWithoutCreating();
    // A press that deleted something has already released the tool. If it is still picked here,
    // the click hit nothing; the release then ends the tool and opens no menu.
    if (tools != nullptr && tools->getSelectedToolId() == drawing_tools::deleteLineCommand) {
        tools->deselectTool(drawing_tools::deleteLineCommand);
        return;
    }
    if (e.mods.isRightButtonDown())
        showLineMenu(juce::PopupMenu::Options());
}

bool CLine_Manager::showLineMenu(const juce::PopupMenu::Options& where) {
    if (!hasSelectedLine())
        return false;
    juce::PopupMenu menu;
    fillLineMenu(menu);
    // The call returns before anything is chosen; the selection is looked up again when the result
    // arrives, as it may have changed by then.
    menu.showMenuAsync(where, lineMenuCallback());
    return true;
}

bool CLine_Manager::openMenuByKeys() {
    const auto line = getSelectedLine();
    if (line == nullptr)
        return false;
    // An object covers the whole manager, so the centre of its bounds is the centre of the drawing
    // area: for 400 x 300 a 1 x 1 square at (199, 149).
    return showLineMenu(menu_keys::beside(*this, line->getBounds().withSizeKeepingCentre(1, 1)));
}

std::function<void(int)> CLine_Manager::lineMenuCallback() {
    // The menu can outlast the manager. The callback therefore holds a weak token and uses the
    // captured pointer only while the flag still reads true.
    std::weak_ptr<bool> token = alive;
    return [this, token](int result) {
        if (auto live = token.lock(); live != nullptr && *live)
            onMenuResult(result);
    };
}

// The key counts as handled only when there is an object to delete; otherwise false lets it travel
// on to other components.
bool CLine_Manager::keyPressed(const juce::KeyPress& key) {
    if (key.getKeyCode() == juce::KeyPress::deleteKey && hasSelectedLine()) {
        onMenuResult(menuDelete);
        return true;
    }
    return false;
}

void CLine_Manager::resized() {
    // Objects of hidden views are resized too, so their coordinates match the manager's as soon as
    // they are shown.
    for (auto& line : lines)
        line->setBounds(getLocalBounds());
}
