/*
 * Offers hollow or solid bodies for falling and rising candles and shows the choice on sample
 * candles. A change in either box goes through comboBoxChanged to the preview, which repaints with
 * the pair read from both boxes. The buttons end the modal state of the enclosing
 * juce::DocumentWindow; OK packs both ids into one int, which splitResult takes apart again. The
 * item ids of the boxes are the style constants themselves, so box, preview and result need no
 * mapping between them.
 */
#include "kline/dialogs/k_style_set.h"

#include "look/skin/colour_ids.h"
#include "kline/indicator/skin_access.h"
#include "look/text/utf8.h"

namespace {

std::unique_ptr<juce::Label> styleLabel(const char* text, juce::Justification justification) {
    auto label = std::make_unique<juce::Label>();
    label->setText(utf8(text), juce::dontSendNotification);
    label->setColour(juce::Label::textColourId, juce::Colour(0xFF333333));
    label->setFont(juce::Font(18.0f, juce::Font::plain));
    label->setJustificationType(justification);
    return label;
}

std::unique_ptr<CHvButton> styleButton(const char* text) {
    auto button = std::make_unique<CHvButton>(utf8(text));
    button->setCornerSize(3);
    button->setFont(juce::Font(18.0f, juce::Font::plain));
    return button;
}

// One sample candle at x whose open and close lie at the rows a and b.
void drawSampleCandle(juce::Graphics& g, float x, float a, float b, std::pair<int, int> styles) {
    constexpr float bodyWidth = 12.0f;
    constexpr float wick = 12.0f;
    // Rows grow downwards, so a < b means the close lies below the open: a falling candle. With a
    // = 40 and b = 70 the body runs from 40 to 70 and the wicks from 28 to 40 and from 70 to 82. A
    // style of 0, from a box without a choice, leaves the wicks only.
    const float top = juce::jmin(a, b);
    float height = std::abs(a - b);
    int style = styles.second;
    int colourId = colour_ids::klineRisingCandle;
    if (a < b) {
        style = styles.first;
        colourId = colour_ids::klineFallingCandle;
    } else if (a == b) {
        // Equal open and close keep the rising colour and become a one-pixel line, whatever style
        // is chosen.
        style = KStyleSet::hollow;
        height = 1.0f;
    }
    g.setColour(kline::skinColour(colourId));
    const juce::Rectangle<float> body(x, top, bodyWidth, height);
    if (style == KStyleSet::hollow)
        g.drawRect(body, 1.0f);
    else if (style == KStyleSet::solid)
        g.fillRect(body);
    const float centre = x + bodyWidth / 2;
    g.drawLine(centre, top - wick, centre, top, 1.0f);
    g.drawLine(centre, top + height, centre, top + height + wick, 1.0f);
}

}  // namespace

// The cached image keeps the random candles still when the window is merely redrawn; repaint()
// discards it, and new ones appear.
Preview::Preview() { setBufferedToImage(true); }

void Preview::setStyles(std::pair<int, int> newStyles) {
    styles = newStyles;
    repaint();
}

void Preview::paint(juce::Graphics& g) {
    g.fillAll(kline::skinColour(colour_ids::componentBackground));
    // The vertical margin of 15 leaves room for the 12-pixel wicks of a candle that touches the
    // edge. At the dialog's preview width of 160, r is 140 wide and x runs from 6 to 132, which
    // gives eight candles.
    const auto r = getLocalBounds().toFloat().reduced(10.0f, 15.0f);
    auto& random = juce::Random::getSystemRandom();
    for (float x = 6; x < r.getWidth(); x += 18) {
        const float a = r.getY() + random.nextFloat() * r.getHeight();
        const float b = r.getY() + random.nextFloat() * r.getHeight();
        drawSampleCandle(g, x, a, b, styles);
    }
}

void Preview::paintOverChildren(juce::Graphics& g) {
    g.setColour(juce::Colour(0xFF808080));
    g.drawRect(getLocalBounds(), 1);
}

KStyleSet::KStyleSet()
    : yinLabel(styleLabel("阴 线", juce::Justification::centred)),
      yangLabel(styleLabel("阳 线", juce::Justification::centred)), yinCombo(std::make_unique<juce::ComboBox>()),
      yangCombo(std::make_unique<juce::ComboBox>()), okButton(styleButton("确 定")), cancelButton(styleButton("取 消")),
      previewLabel(styleLabel("图效预览", juce::Justification::centredLeft)), preview(std::make_unique<Preview>()),
      lookAndFeel(std::make_unique<LookAndFeel_S1>()) {
    lookAndFeel->setColour(juce::ComboBox::outlineColourId, juce::Colour(0xFF808080));
    lookAndFeel->setColour(juce::ComboBox::buttonColourId, juce::Colour(0xFF808080));
    lookAndFeel->setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xFFFAFAFA));
    lookAndFeel->setColour(juce::PopupMenu::textColourId, juce::Colour(0xFF333333));
    lookAndFeel->setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFFC2C2C2));
    lookAndFeel->setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xFFFFFFFF));
    for (auto* box : {yinCombo.get(), yangCombo.get()}) {
        box->addItem(utf8("空心线"), hollow);
        box->addItem(utf8("实心线"), solid);
        box->addListener(this);
        box->setLookAndFeel(lookAndFeel.get());
    }
    cancelButton->setColour(colour_ids::buttonBackground, juce::Colour(0xFF999999));
    cancelButton->setColour(colour_ids::buttonBackgroundOver, juce::Colour(0xFF999999).withAlpha(0.4f));
    cancelButton->setColour(colour_ids::buttonText, juce::Colours::white);
    cancelButton->setColour(colour_ids::buttonTextOn, juce::Colours::white);
    okButton->addListener(this);
    cancelButton->addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             yinLabel.get(), yangLabel.get(), yinCombo.get(), yangCombo.get(), okButton.get(), cancelButton.get(),
             previewLabel.get(), preview.get()})
        addAndMakeVisible(c);
    // Comes last because it calls resized(), which places the children.
    setSize(360, 200);
}

KStyleSet::~KStyleSet() {
    // The boxes only point to lookAndFeel, which is declared last and so destroyed first; they
    // must let go of it before that.
    yinCombo->setLookAndFeel(nullptr);
    yangCombo->setLookAndFeel(nullptr);
}

void KStyleSet::setStyles(int yin, int yang) {
    // Both boxes are set before either asynchronous callback runs, so the preview receives the
    // complete new pair.
    yinCombo->setSelectedId(yin, juce::sendNotificationAsync);
    yangCombo->setSelectedId(yang, juce::sendNotificationAsync);
}

bool KStyleSet::splitResult(int result, int& yin, int& yang) {
    if (result <= 0)
        return false;
    // For yin 2 and yang 1 the result is 131073, which gives back 131073 / 65536 = 2 and a
    // remainder of 1. On false, yin and yang keep what the caller had in them.
    yin = result / 65536;
    yang = result % 65536;
    return true;
}

void KStyleSet::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xFFFAFAFA)); }

void KStyleSet::resized() {
    auto area = getLocalBounds().reduced(15);
    auto left = area.removeFromLeft(160);
    previewLabel->setBounds(left.removeFromTop(30));
    preview->setBounds(left);
    area.removeFromLeft(10);
    area.removeFromTop(30);
    auto yinRow = area.removeFromTop(30);
    yinLabel->setBounds(yinRow.removeFromLeft(50));
    yinCombo->setBounds(yinRow.reduced(0, 3));
    area.removeFromTop(30);
    auto yangRow = area.removeFromTop(30);
    yangLabel->setBounds(yangRow.removeFromLeft(50));
    yangCombo->setBounds(yangRow.reduced(0, 3));
    // Taken from the right, so "取 消" ends up outermost with "确 定" to its left.
    auto buttons = area.removeFromBottom(30);
    cancelButton->setBounds(buttons.removeFromRight(70));
    buttons.removeFromRight(10);
    okButton->setBounds(buttons.removeFromRight(70));
}

void KStyleSet::buttonClicked(juce::Button* button) {
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    if (window == nullptr)
        return;
    if (button == okButton.get())
        window->exitModalState(yinCombo->getSelectedId() * 65536 + yangCombo->getSelectedId());
    else if (button == cancelButton.get())
        window->exitModalState(0);
}

void KStyleSet::comboBoxChanged(juce::ComboBox*) {
    preview->setStyles({yinCombo->getSelectedId(), yangCombo->getSelectedId()});
}
