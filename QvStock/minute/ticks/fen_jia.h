// The volume-by-price tables of the current security: for every price traded today, the volume
// there split into active buying and selling, its share of the whole and a bar. The compact table
// ("PriceDetailLite", CFenJia; double click or Return asks for the price detail page
// "pricedetail.json") and the full table ("PriceDetail", CFenJiaDetail: title bar, column header,
// numbered rows; Page Up and Page Down step to the previous or next security). When every level's
// total is 0 the tables show no share and no bars. Message thread only, except as
// tick_view_component.h says.
#pragma once

#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "minute/ticks/tick_graph_data.h"
#include "minute/ticks/tick_view_component.h"

// The painter of the compact table.
class CTickGraph_View {
public:
    explicit CTickGraph_View(CTickGraph_Data& model);
    virtual ~CTickGraph_View() = default;

    virtual void setBounds(const juce::Rectangle<float>& r) { bounds = r; }
    virtual void paint(juce::Graphics& g, const juce::Component& colours);
    virtual float getHeaderHeight() const { return 0; }
    virtual float getTitleHeight() const { return 0; }
    // Copies the model's window.
    void refresh();

    float getRowHeight() const { return rowHeight; }
    const PriceLevels& getLevels() const { return levels; }

    // The widths of the buy and the sell bar of a level in a cell r wide whose reduced bar room is
    // room wide: each its part of the level's total times the level's total over the largest
    // total, the two together never wider than the room. None when the largest total is 0.
    static std::pair<float, float> barWidths(const PriceLevel& level, std::int64_t maxVolume, float width, float room);
    // The share with 2 decimals and "%"; empty when the largest total is 0 (no share exists).
    static juce::String shareText(const PriceLevel& level, std::int64_t maxVolume);

protected:
    // The bars in the cell r, drawn in d from its left.
    void drawBars(juce::Graphics& g, juce::Rectangle<float> r, juce::Rectangle<float> d, const PriceLevel& level,
                  std::int64_t maxVolume, const juce::Component& colours) const;

    float rowHeight;
    juce::Font font;
    juce::Rectangle<float> bounds;
    CTickGraph_Data& model;
    PriceLevels levels;

private:
    void drawLevel(juce::Graphics& g, juce::Rectangle<float> row, const PriceLevel& level, std::int64_t maxVolume,
                   const juce::Component& colours) const;
};

// The painter of the full table.
class CGraphDetail_View : public CTickGraph_View {
public:
    explicit CGraphDetail_View(CTickGraph_Data& model);

    void paint(juce::Graphics& g, const juce::Component& colours) override;
    float getHeaderHeight() const override { return headerHeight; }
    float getTitleHeight() const override { return titleHeight; }

private:
    void drawHeader(juce::Graphics& g, juce::Rectangle<float> area, const juce::Component& colours) const;
    void drawRow(juce::Graphics& g, juce::Rectangle<float> row, const PriceLevel& level, int number,
                 std::int64_t maxVolume, const juce::Component& colours) const;

    float headerHeight = 23;
    float titleHeight = 30;
};

class CFenJia : public TickViewComponent {
public:
    explicit CFenJia(const juce::String& name, DetailSource& source = dataModuleDetailSource());
    ~CFenJia() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    CTickGraph_Data& getGraphModel() const { return static_cast<CTickGraph_Data&>(getModel()); }
    CTickGraph_View& getView() const { return *view; }

protected:
    void refreshRows() override;

    std::unique_ptr<CTickGraph_View> view;
};

class CFenJiaDetail : public CFenJia {
public:
    explicit CFenJiaDetail(const juce::String& name, DetailSource& source = dataModuleDetailSource());

    // Page Down and Page Up step to the next and previous security (only here, no linkage).
    bool keyPressed(const juce::KeyPress& key) override;
};
