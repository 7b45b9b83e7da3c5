// Pictures of the drawing tools in both skins, for a person to look at:
// <build>/screenshots/drawing/{black,white}_{toolbox_row,toolbox_columns,segment,settings,pen}.png.
// The lines stand over candles of the test chart's bars.
#include "app/skin/colour_ids.h"
#include "drawing/brush.h"
#include "drawing/set_line.h"
#include "drawing_test_support.h"
#include "picture_support.h"
#include "test_support/default_skin.h"

using namespace drawing_test;

namespace {

using drawing_pictures::Candles;
using drawing_pictures::save;

class PicturesTest : public DrawingTest {
protected:
    void paintPictures(const juce::String& skinName) {
        juce::Component area;
        area.setSize(700, 430);
        Candles candles(chart, skinName == "black" ? juce::Colours::black : juce::Colours::white);
        candles.setBounds(0, 0, 700, 430);
        area.addAndMakeVisible(candles);
        manager->setBounds(0, 0, 700, 430);
        area.addAndMakeVisible(*manager);
        auto* tools = CDrawLineTools::getInstance();
        area.addAndMakeVisible(tools);
        tools->setBounds(10, 18, static_cast<int>(tools->getPanelWidth()), static_cast<int>(tools->getPanelHeight()));
        save(area.createComponentSnapshot({0, 0, 640, 110}), skinName + "_toolbox_row");
        tools->findItem(51)->getMainButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        save(area.createComponentSnapshot({0, 0, 140, 430}), skinName + "_toolbox_columns");
        tools->setVisible(false);

        auto segment = draw(1, {TestChart::centre(1), TestChart::yOf(10.5)}, {TestChart::centre(18), TestChart::yOf(12.2)});
        segment->getLineData().Thick = 2;
        auto ray = draw(4, {TestChart::centre(2), TestChart::yOf(9.7)}, {TestChart::centre(10), TestChart::yOf(10.6)});
        ray->getLineData().LineMode = 2;
        draw(7, {100, TestChart::yOf(11.0)}, {100, TestChart::yOf(11.0)})->getLineData().LineMode = 3;
        draw(3, {TestChart::centre(12), TestChart::yOf(10.0)}, {TestChart::centre(16), TestChart::yOf(10.9)});
        manager->getLines().back()->setSelected(false);
        segment->setSelected(true);
        manager->updateLines();
        save(area.createComponentSnapshot(area.getLocalBounds()), skinName + "_segment");

        {
            CSet_Line settings(manager->getLines());
            settings.selectInitialRow();
            save(settings.createComponentSnapshot(settings.getLocalBounds()), skinName + "_settings");
        }

        tools->setVisible(true);
        tools->findItem(70)->getMainButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        auto* pen = tools->getFreehand();
        ASSERT_NE(pen, nullptr);
        tools->getFreehandPanel()->getWidthButtons()[1]->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        pen->mouseDown(mouseAt(*pen, {200, 300}));
        for (int x = 200; x <= 400; x += 10)
            pen->mouseDrag(mouseAt(*pen, {static_cast<float>(x), 300 - 60 * std::sin((x - 200) / 30.0f)}));
        pen->mouseUp(mouseAt(*pen, {400, 300}));
        save(area.createComponentSnapshot(area.getLocalBounds()), skinName + "_pen");
        area.removeAllChildren();
    }
};

}  // namespace

TEST_F(PicturesTest, BlackAndWhite) {
    DefaultSkin skins;
    for (const int style : {0, 1}) {
        manager.reset();
        CDrawLineTools::deleteInstance();
        skins.use(style);
        openManager();
        paintPictures(style == 0 ? "black" : "white");
    }
}
