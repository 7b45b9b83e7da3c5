// The indicator strip under the K-line chart: group buttons drawn as overlapping trapezoids
// ("默认" default indicators, "常用" common ones, "Halvor特色" the maker's featured indicators,
// "组合" the maker's indicator combinations) and, right of them, the indicators of the chosen
// group as a row of name tabs with one extra button ("更多指标", "设置常用" or "指标视频"). The
// tabs of the indicators the chart shows are toggled on. Clicks reach the chart through
// CK_FormulaTools::Listener.
//
// Message thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/widgets/btn_content.h"
#include "formula/formula_store.h"

// A toggle button painted and hit as a trapezoid; the last of a row is a full trapezoid, the
// others leave a notch that their right neighbour covers.
class TrapezoidBtn : public juce::TextButton {
public:
    explicit TrapezoidBtn(const juce::String& text);

    void setFont(const juce::Font& newFont);
    float getIdealWidth() const { return idealWidth; }
    void setLast(bool last);
    const juce::Path& getShape() const { return getToggleState() ? selectedShape : normalShape; }

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void resized() override;
    // Only a press inside the shape (1 pixel of tolerance) counts; it brings the button to the
    // front so that its whole shape shows over its neighbours.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool insideShape(juce::Point<float> p) const;

    bool isLast = false;
    float idealWidth = 0;
    juce::Font font{18.0f, juce::Font::plain};
    juce::Path normalShape;
    juce::Path selectedShape;
    bool pressedInside = false;
};

class CK_FormulaTools : public juce::Component, private juce::Button::Listener, private BtnContent::listener {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // The names of the indicators the chart shows now.
        virtual void getShownIndicators(std::vector<juce::String>& names) = 0;
        // An indicator or an extra button ("更多指标", "设置常用") was clicked.
        virtual void tabClicked(const juce::String& name, CK_FormulaTools* bar) = 0;
        // A combination was clicked.
        virtual void groupChosen(const juce::String& combination) = 0;
    };

    // Indicators featured for the K-line chart's panes.
    static constexpr int chartFeaturedKind = 68;

    // The featured formulas and combinations of the kind are read once, here (from `store`, or
    // the program's store when null).
    explicit CK_FormulaTools(const formula::CFormulaMgr* store = nullptr, int featuredKind = chartFeaturedKind);
    ~CK_FormulaTools() override;

    void setListener(Listener* newListener) { listener = newListener; }
    // Chooses a group (the last one for an index past the end), asynchronously.
    void selectGroup(int index);
    // The first group toggled on; 0 when none.
    int getSelectedGroupIndex() const;
    // When "常用" is chosen, builds its list again.
    void refreshCommonGroup();
    // Marks in the list the indicators the chart shows.
    void syncSelection();

    int getGroupCount() const { return static_cast<int>(groupButtons.size()); }
    TrapezoidBtn& getGroupButton(int i) { return *groupButtons[static_cast<std::size_t>(i)]; }
    BtnContent& getContent() { return content; }
    // The first combination whose members are exactly the shown indicators; empty for none.
    juce::String matchingCombination(const std::vector<juce::String>& shown) const;

    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    void itemClicked(const juce::String& name) override;
    void fillList(const TrapezoidBtn& group);
    void markShown(const juce::String& group);
    std::vector<juce::String> shownIndicators() const;
    TrapezoidBtn* selectedGroup() const;

    const formula::CFormulaMgr* const store;
    std::vector<std::unique_ptr<TrapezoidBtn>> groupButtons;
    BtnContent content;
    formula::FormulaList featuredFormulas;
    std::vector<std::string> combinations;
    Listener* listener = nullptr;
};
