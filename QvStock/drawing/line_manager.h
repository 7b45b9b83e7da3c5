// The line manager: a transparent component over the chart's price pane that owns the drawn
// objects of the security the chart shows, in every period and price-adjustment mode, and
// shows those of the chart's current ones (the current view).
//
// It makes objects from the tool picked in the toolbox (createLine), gives each its tool's
// default style, relays every object's conversion requests on its own five signals (the chart
// connects its converters to them; slots run synchronously), routes mouse and key events to
// the objects, carries out the toolbox's commands (hide/show, delete all, settings) and offers
// a menu on a selected object. The objects of a security are saved to its file when the
// security changes and when the manager goes, and the next security's file is read; files are
// always written to the account folder they were read from.
//
// A settings dialog or delete-all confirmation still open when the security changes or the
// manager goes is ended as Cancel first. Menu results that arrive after the manager is gone do
// nothing.
//
// Message thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include "drawing/line.h"
#include "look/desktop/menu_keys.h"

class CQvCommonDialog;
class CSet_Line;

// The five relay signals (ChartConversionSignals) are what the chart connects its converters to.
class CLine_Manager : public juce::Component, public ChartConversionSignals, public MenuByKeys {
public:
    // Connects to the toolbox's signals (making the toolbox when there is none).
    CLine_Manager();
    // Ends an open dialog as Cancel, then saves the current security's objects.
    ~CLine_Manager() override;

    void setPeriodAndRight(int newPeriod, int right) {
        period = newPeriod;
        recoverRight = right;
    }
    // Saves the old security's objects and loads the new one's; nothing for the same code.
    void setSecurity(const juce::String& newCode);
    void setPeriod(int newPeriod);
    void setRecoverRight(int right);
    // Re-positions every object of the current view from its anchors, then repaints.
    void updateLines();
    bool hasSelectedLine() const;
    // An object of the current view shows a hover cursor.
    bool isMouseOverLine(const juce::MouseEvent& e) const;

    // The tool of the id, styled and added; empty for an id without a tool.
    std::shared_ptr<CLine> createLine(int id);
    std::shared_ptr<CLine> addLine(std::shared_ptr<CLine> line);
    // Every object idle and unselected; those of the current view shown unless hidden.
    void refreshLines();
    std::shared_ptr<CLine> getSelectedLine() const;
    void setDrawingState(int state) { drawingState = state; }
    int getDrawingState() const { return drawingState; }
    void onToolPicked(int id);
    void onCommand(int id);
    void openSettingsDialog();
    // A style chosen in the settings dialog for every object of the tool.
    void applyToolStyle(int id, Line_Data* record);
    void deleteAllInView();
    void fillLineMenu(juce::PopupMenu& menu) const;
    // The selected object's menu where the options place it; false without a selected object.
    bool showLineMenu(const juce::PopupMenu::Options& where);
    // The selected object's menu at its middle; without one, none (the chart's own opens then).
    bool openMenuByKeys() override;
    void onMenuResult(int id);
    // The receiver of the line menu's result, shown asynchronously: onMenuResult while the
    // manager exists, nothing after.
    std::function<void(int)> lineMenuCallback();
    // Writes the current security's objects to its file (deletes the file when there are none).
    // False when nothing was written, also on failure (which is logged).
    bool saveLines();
    // Reads the security's file; false when there is none to read.
    bool loadLines(const juce::String& securityCode);
    // Ends an open settings dialog or confirmation as Cancel.
    void cancelOpenDialog();

    const std::vector<std::shared_ptr<CLine>>& getLines() const { return lines; }
    const juce::String& getCode() const { return code; }
    bool isInView(const CLine& line) const;

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;


private:
    void removeLine(std::size_t index);
    void removeLine(const CLine* line);
    // Runs a dialog modally with the content; false when the manager went meanwhile.
    int runDialog(const juce::String& title, juce::Component& content, int width, int height, bool& managerAlive);

    std::vector<std::shared_ptr<CLine>> lines;
    int drawingState = CLine::stateNew;
    juce::String code;
    int period = -1;
    int recoverRight = -1;
    // The folder the current security's file was read from (and is written to).
    juce::File linesFolder;
    // False when the security's damaged file could not be moved aside: it is never written.
    bool linesWritable = true;

    // Open while a dialog runs.
    CQvCommonDialog* openDialog = nullptr;
    CSet_Line* openSettings = nullptr;
    boost::signals2::connection openConfirmation;
    // Each object's style when the settings dialog opened.
    std::map<const CLine*, std::unique_ptr<Line_Data>> styleSnapshots;

    boost::signals2::scoped_connection commandConnection, toolConnection;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CLine_Manager)
};

namespace line_factory {
// The tool of the id, not yet added anywhere; null for an id without a tool.
std::shared_ptr<CLine> make(int id);
}  // namespace line_factory
