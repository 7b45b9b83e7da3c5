/*
 * Builds the column of page buttons for one family, chosen by comparing the component's name with
 * the table below, and turns clicks into page-open requests. The table order fixes each button's
 * index, which the "position" property and securityDataButton both rely on. A linkage message
 * stores the security in code, typeLinkage and sourceLinkage, and a later click hands these to
 * openPage. selectedButton starts empty; the first button passed to buttonClicked fills it, and
 * from then on a click on another button opens a page.
 */
#include "frame/sidebar/sidebar_component.h"

#include "frame/components/component_messages.h"
#include "frame/security/security_lookup.h"
#include "look/skin/colour_ids.h"
#include "look/text/utf8.h"

namespace {

struct ButtonEntry {
    const char* text;
    const char* page;
};

struct ButtonSet {
    const char* name;
    std::vector<ButtonEntry> entries;
};

// The families, each with its buttons in order (the ids of the family's buttons count on
// from the previous family's).
const ButtonSet buttonSets[] = {
    {component_names::securitySideBar,
     {{"分时", "min.json"},
      {"Ｋ线", "kline.json"},
      {"个股资料", "f10.json"},
      {"成交明细", "timedetail.json"},
      {"分价表", "pricedetail.json"},
      {"多周期", "mult_period.json"}}},
    {component_names::newsSideBar,
     {{"最新资讯", "news.json"},
      {"自选股新闻", "mystock_news.json"},
      {"公告", "announcemt.json"},
      {"研报", "report_news.json"}}},
    {component_names::pickingSideBar, {{"研报点金", "qvstock_ybdj.json"}, {"股票池", "qvstock_gpc.json"}}},
};

// The stock family's button hidden for an index.
constexpr int securityDataButton = 2;
constexpr float buttonFontHeight = 19.0f;
constexpr int sidebarButtonGap = 1;

struct ColourCopy {
    int buttonColour;
    int skinColour;
};

// sideBarButtonBackground feeds both the plain and the mouse-over background, so hovering leaves a
// button's background as it is.
const ColourCopy buttonColours[] = {
    {colour_ids::buttonTextOn, colour_ids::sideBarButtonTextOn},
    {colour_ids::buttonTextOver, colour_ids::sideBarButtonTextOver},
    {colour_ids::buttonText, colour_ids::sideBarButtonText},
    {colour_ids::buttonBackground, colour_ids::sideBarButtonBackground},
    {colour_ids::buttonBackgroundOver, colour_ids::sideBarButtonBackground},
    {colour_ids::buttonBackgroundOn, colour_ids::sideBarButtonBackgroundOn},
};

}  // namespace

SidebarComponent::SidebarComponent(const juce::String& name) : BaseComponent(name) {
    for (const auto& set : buttonSets) {
        if (name != utf8(set.name))
            continue;
        for (const auto& entry : set.entries) {
            auto button = std::make_unique<CHvButton>(utf8(entry.text), 1);
            button->setFont(juce::Font(buttonFontHeight, juce::Font::plain));
            button->setClickingTogglesState(true);
            // JUCE turns off the other buttons of a radio group under the same parent when one
            // turns on, so at most one stays lit.
            button->setRadioGroupId(radioGroup);
            button->addListener(this);
            addAndMakeVisible(*button);
            buttons.push_back({std::move(button), entry.page});
        }
    }
    addAndMakeVisible(filler);
    applyColours();
}

SidebarComponent::~SidebarComponent() {
    for (auto& entry : buttons)
        entry.button->removeListener(this);
}

// setColour stores a fixed colour in the button itself, which outranks the look and feel, so the
// copies have to be made again after a skin change; lookAndFeelChanged does that.
void SidebarComponent::applyColours() {
    for (auto& entry : buttons)
        for (const auto& copy : buttonColours)
            entry.button->setColour(copy.buttonColour, findColour(copy.skinColour));
    filler.setColour(juce::Label::backgroundColourId, findColour(colour_ids::sideBarButtonBackground));
}

void SidebarComponent::lookAndFeelChanged() {
    applyColours();
    repaint();
}

// Marks through buttonClicked, which takes the button as the bar's own while selectedButton is
// still empty. With the two buttons of pickingSideBar, position 1 marks "股票池" and position 2 is
// ignored.
void SidebarComponent::applyProperties(const juce::var& properties) {
    BaseComponent::applyProperties(properties);
    const int position = static_cast<int>(properties.getProperty("position", 0));
    if (position >= 0 && position < getNumButtons())
        buttonClicked(buttons[static_cast<size_t>(position)].button.get());
}

void SidebarComponent::buttonClicked(juce::Button* button) {
    JUCE_ASSERT_MESSAGE_THREAD
    if (button == nullptr)
        return;
    if (selectedButton == nullptr) {
        // Set before the toggle below: setToggleState with sendNotification calls this method
        // again when the button was off, and that inner call has to end at the comparison with
        // selectedButton.
        selectedButton = button;
        if (auto* pageButton = dynamic_cast<CHvButton*>(button))
            pageButton->setFont(juce::Font(buttonFontHeight, juce::Font::bold));
        button->setToggleState(true, juce::sendNotification);
        return;
    }
    if (button == selectedButton)
        return;
    for (const auto& entry : buttons)
        if (entry.button.get() == button)
            openPage(getComponentName(), entry.page, code, typeLinkage, sourceLinkage);
}

void SidebarComponent::handleMessage(const juce::Message& message) {
    BaseComponent::handleMessage(message);
    juce::var parsed;
    if (!getLastMessage(parsed) || component_messages::functionNoOf(parsed) != FunctionNo::securityLinkage)
        return;
    const auto linkage = component_messages::Linkage::read(parsed);
    code = linkage.code;
    typeLinkage = linkage.typeLinkage;
    sourceLinkage = linkage.sourceLinkage;
    if (getNumButtons() > securityDataButton)
        buttons[securityDataButton].button->setVisible(!security_lookup::isIndex(code));
    // Changing a child's visibility does not lay out its parent, so the column is placed again to
    // close or reopen the gap.
    resized();
}

void SidebarComponent::paint(juce::Graphics& g) { g.fillAll(findColour(colour_ids::componentBackground)); }

void SidebarComponent::resized() {
    auto b = getLocalBounds();
    for (auto& entry : buttons) {
        if (!entry.button->isVisible())
            continue;
        // removeFromTop takes no more than is left, so in a bar that is too short the last buttons
        // shrink, down to no height, and the filler ends up empty.
        entry.button->setBounds(b.removeFromTop(entry.button->getPreferredHeight()));
        b.removeFromTop(sidebarButtonGap);
    }
    filler.setBounds(b);
}
