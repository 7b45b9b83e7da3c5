// What the formula dialogs' window tests share: the run folder's pictures in the scratch folder,
// a "kline.json" page whose K-line chart records the formulas handed to it for preview, and a
// click on a button found by its text.
#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "frame/components/base_component.h"
#include "frame/layout/base_content.h"
#include "look/skin/skins.h"
#include "formula/formula_store.h"

// Stands for the K-line chart: keeps the formulas the page hands it and lists their names.
class PreviewRecorder : public BaseComponent {
public:
    explicit PreviewRecorder(const juce::String& name) : BaseComponent(name) {}
    bool previewFormula(const formula::FormulaPtr& formula) override {
        previewed.push_back(formula);
        return true;
    }
    void paint(juce::Graphics&) override;
    std::vector<formula::FormulaPtr> previewed;
};

// While it lives: the current user's settings loaded, and the page laid out from the program's
// "kline.json" for SH600000 with a PreviewRecorder as its chart.
class KlinePreviewPage {
public:
    KlinePreviewPage();
    ~KlinePreviewPage();

    BaseContent page;
    PreviewRecorder* chart = nullptr;
};

// The two skins a window test pictures: the black one the fixture made, and a white one.
class BothSkins {
public:
    struct Skin {
        const char* name;
        juce::LookAndFeel* look;
    };
    explicit BothSkins(juce::LookAndFeel& black) : skins{{{"black", &black}, {"white", &white}}} {}
    const std::array<Skin, 2>& all() const noexcept { return skins; }

private:
    LookAndFeel_S2 white;
    std::array<Skin, 2> skins;
};

// Copies the named pictures of the build's "res" folder into folder/res.
void copyBuiltPictures(const juce::File& folder, std::initializer_list<const char*> names);

// Clicks the first button with that text below the component and delivers what it posted.
void clickButton(juce::Component& within, const char* text);
