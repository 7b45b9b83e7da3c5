// Pictures of the algorithm window over fed caches and of the landing pop-up with the marketing
// stand-in's pictures, in both skins, into <build>/screenshots, drawn with the build's own
// pictures (res/, services/marketing_pictures/).
#include "qv_build_paths.h"
#include "algorithm_bars.h"
#include "test_support/default_skin.h"
#include "web/algorithm/algorithm_window.h"
#include "web/landing/sell_page.h"
#include "web_test_support.h"

namespace {

using namespace web_test;
using namespace algorithm_test;

// Works in the build folder so that relative picture paths resolve there. The working directory
// belongs to the whole process, so TearDown puts the earlier one back for the tests that follow.
class WindowPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = juce::File::getCurrentWorkingDirectory();
        juce::File(QV_BUILD_FOLDER).setAsCurrentWorkingDirectory();
        folder.createDirectory();
    }
    void TearDown() override { previous.setAsCurrentWorkingDirectory(); }

    // A failed ASSERT here leaves only this helper: the test is marked failed but goes on to its
    // next picture.
    void save(juce::Component& component, const juce::String& name) {
        const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile(name);
        // JUCE's FileOutputStream writes on at the end of an existing file, so an earlier run's
        // picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk()) << name;
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << name;
    }

    juce::File previous;
    const juce::File folder{juce::File(QV_BUILD_FOLDER).getChildFile("screenshots")};
};

TEST_F(WindowPicturesTest, AlgorithmWindowWithFedCachesInBothSkins) {
    auto klines = std::make_shared<Algorithm::KLineCache>();
    auto ddx = std::make_shared<Algorithm::DDXDataCache>();
    std::vector<_KLINEDATA> index, security;
    // A fixed seed gives the same bars, and so comparable pictures, at each run; adding or
    // reordering draws changes all the bars after them.
    juce::Random random(68);
    double close = 3100, price = 21;
    for (int i = 0; i < 200; ++i) {
        const double open = close;
        // Each bar opens at the last close and moves by -18 to +22, about +2 on average, so the
        // index climbs gently from 3100.
        close = open + (random.nextDouble() - 0.45) * 40;
        const std::int64_t rising = 1500 + random.nextInt(1500), falling = 1500 + random.nextInt(1200);
        index.push_back(bar("SH000001", {day(i), open, std::max(open, close) + 12, std::min(open, close) - 12, close,
                                         200000000, rising, falling}));
        const double start = price;
        // Held at 5 or more, so that the low, 0.3 beneath the lesser of open and close, stays
        // above zero.
        price = std::max(5.0, start + (random.nextDouble() - 0.48) * 0.9);
        security.push_back(bar("SH600085", {day(i), start, std::max(start, price) + 0.3,
                                            std::min(start, price) - 0.3, price, 1500000 + random.nextInt(3000000)}));
    }
    deliver(*klines, index);
    deliver(*klines, security);
    Algorithm::DDXRecord record{};
    // Built on the day of the last of the 200 bars, the same day the cursor is set to below.
    record.time = static_cast<std::int32_t>(day(199) + 28800);
    record.retailBuy[0] = 2.1e7f;
    record.retailBuy[1] = 1.4e7f;
    // The main sums come to 1.85e8 bought against 1.29e8 sold, the retail ones to 3.5e7 against
    // 4.2e7, so the two differ in sign.
    record.mainBuy[0] = 1.2e8f;
    record.mainBuy[1] = 6.5e7f;
    record.retailSell[0] = 3.3e7f;
    record.retailSell[1] = 9.0e6f;
    record.mainSell[0] = 8.8e7f;
    record.mainSell[1] = 4.1e7f;
    ddx->add("SH600085", {record});

    for (int style = 0; style < 2; ++style) {
        // Made before the window and so destroyed after it: the window never outlives the skin it
        // is drawn in. Both rounds read the same caches.
        DefaultSkin skin(style);
        Algorithm::AlgorithmWindow window("QvAlgorithm", klines, ddx);
        window.setSize(1400, 720);
        deliverPostedMessages();
        // The K-line view publishes its visible range when it paints; the chip distribution reads it.
        window.createComponentSnapshot(window.getLocalBounds());
        deliverPostedMessages();
        // Set only after the first paint and its messages, when the visible range is known; the
        // delivery that follows lets the views take the cursor in before the picture.
        window.getSharedState().setCursorTime(day(199));
        deliverPostedMessages();
        EXPECT_EQ(window.getPosition().stateAtCursor() != 0, true);
        save(window, juce::String(style == 0 ? "black" : "white") + "_algorithm_window.png");
    }
}

TEST_F(WindowPicturesTest, LandingPopUpWithTheStandInsPicturesInBothSkins) {
    std::vector<LandingItem> items;
    for (const char* name : {"landing-101.jpg", "landing-102.jpg"}) {
        const auto file = juce::File(QV_BUILD_FOLDER).getChildFile("services/marketing_pictures").getChildFile(name);
        auto picture = std::make_shared<juce::Image>(juce::ImageFileFormat::loadFrom(file));
        // A missing or unreadable file loads as an invalid image, which would otherwise only show
        // as a gap in the pictures.
        ASSERT_TRUE(picture->isValid()) << name;
        items.push_back({picture, "http://127.0.0.1:18081/promo/101"});
    }
    for (int style = 0; style < 2; ++style) {
        DefaultSkin skin(style);
        // The dialog is handed a pointer to this local, so the carousel is declared first and
        // outlives it.
        CSellComponent carousel;
        carousel.setItems(items);
        CModelessDialog window("Quillfen", &carousel, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                               false, false);
        save(window, juce::String(style == 0 ? "black" : "white") + "_landing.png");
    }
}

}  // namespace
