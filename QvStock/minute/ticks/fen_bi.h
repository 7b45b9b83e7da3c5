// The tick lists of the current security, one trade a row, oldest at the top: the compact list
// ("TimeDetailLite", CFenBi, one column; double click or Return asks for the tick detail page
// "timedetail.json") and the full list ("TimeDetail", CFenBiDetail: a title bar with the name and
// code and as many columns as the width allows, the trades flowing from the bottom of one column
// to the top of the next; Page Up and Page Down step to the previous or next security).
// Message thread only, except as tick_view_component.h says.
#pragma once

#include <deque>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/ticks/tick_view_component.h"

class CFenBi : public TickViewComponent {
public:
    // The painter of the compact list: a copy of the model's window, drawn one trade a row.
    class CView {
    public:
        explicit CView(CTick_Data& model);
        virtual ~CView() = default;

        virtual void setBounds(const juce::Rectangle<float>& r) { bounds = r; }
        virtual void paint(juce::Graphics& g, const juce::Component& colours);
        // Copies the model's window.
        void refresh();

        float getRowHeight() const { return rowHeight; }
        const std::deque<TickItem>& getRows() const { return rows; }

        // Whether a dashed line separates a row from the one before it: both times set and in
        // different hours.
        static bool hourLineBetween(std::int64_t previous, std::int64_t time);
        // The arrow's and the volume's colour: rise for a buy (direction 1), fall for any other.
        static int directionColour(const TickItem& tick);

    protected:
        // The arrow in the cell: up for a buy, down for any other trade.
        void drawArrow(juce::Graphics& g, juce::Rectangle<float> cell, const TickItem& tick,
                       const juce::Component& colours) const;

        float rowHeight;
        juce::Font font;
        juce::Rectangle<float> bounds;
        CTick_Data& model;
        std::deque<TickItem> rows;

    private:
        void drawRow(juce::Graphics& g, juce::Rectangle<float> row, const TickItem& tick, std::int64_t previous,
                     const juce::Component& colours) const;
    };

    explicit CFenBi(const juce::String& name, DetailSource& source = dataModuleDetailSource());
    ~CFenBi() override;

    // 188 in any stack.
    int getPreferredHeight(bool twoPanels) const override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    CView& getView() const { return *view; }

protected:
    void refreshRows() override;

private:
    std::unique_ptr<CView> view;
};

// The painter of the full list.
class CDetail_View : public CFenBi::CView {
public:
    static constexpr int maxColumns = 6;

    explicit CDetail_View(CTick_Data& model) : CView(model) {}

    // Columns of at least 300, at most 6; none below 300.
    void setBounds(const juce::Rectangle<float>& r) override;
    void paint(juce::Graphics& g, const juce::Component& colours) override;

    int getColumnCount() const { return columnCount; }
    float getColumnWidth() const { return columnWidth; }
    // The rows the list can show: every column's rows below its header and the title.
    int rowsFor(float height) const;

private:
    void drawColumnHeader(juce::Graphics& g, juce::Rectangle<float> area, const juce::Component& colours) const;
    void drawRow(juce::Graphics& g, juce::Rectangle<float> row, const TickItem& tick,
                 const juce::Component& colours) const;

    int minColumnWidth = 300;
    int headerHeight = 23;
    int titleHeight = 30;
    int columnCount = maxColumns;
    float columnWidth = 0;
};

class CFenBiDetail : public CFenBi {
public:
    explicit CFenBiDetail(const juce::String& name, DetailSource& source = dataModuleDetailSource());
    ~CFenBiDetail() override;

    // Page Down and Page Up step to the next and previous security (only here, no linkage).
    bool keyPressed(const juce::KeyPress& key) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    CDetail_View& getDetailView() const { return *detailView; }

protected:
    void refreshRows() override;

private:
    std::unique_ptr<CDetail_View> detailView;
};
