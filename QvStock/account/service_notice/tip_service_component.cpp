/*
 * Shows the notice as a painted page with at most one button, run in a modal dialog.
 * showServiceNotice() builds the component, which composes its text once in the constructor;
 * paint() then only draws it. A click on either button ends the modal state of the window around
 * the component with 1, and that becomes the result. Texts and buttons have fixed positions that
 * depend on each other.
 */
#include "account/service_notice/tip_service_component.h"

#include "look/dialogs/common_dialog.h"
#include "look/text/utf8.h"
#include "platform/settings.h"

namespace {

const juce::Colour kRed(0xfffc0d1b);

juce::String twoDigits(int value) { return juce::String(value).paddedLeft('0', 2); }

}  // namespace

juce::String CTipServiceComponent::tierName(int tier) {
    switch (tier) {
        case 120: return utf8("三星服务");
        case 121: return utf8("四星服务");
        case 122: return utf8("五星服务");
        default: return {};
    }
}

// Juce::Time takes milliseconds, hence the factor 1000, and getMonth() counts from 0, hence the +
// 1. For example "1546300800" gives "2019年01月01日 08:00" where local time is UTC+8.
juce::String CTipServiceComponent::localTimeText(const juce::String& seconds) {
    const juce::Time time(seconds.getLargeIntValue() * 1000);
    return juce::String(time.getYear()) + utf8("年") + twoDigits(time.getMonth() + 1) + utf8("月") +
           twoDigits(time.getDayOfMonth()) + utf8("日 ") + twoDigits(time.getHours()) + ":" +
           twoDigits(time.getMinutes());
}

juce::AttributedString CTipServiceComponent::noticeText(int tier, const juce::String& start, const juce::String& end,
                                                        const juce::String& telephone) {
    const juce::Font font(utf8("微软雅黑"), 19.0f, juce::Font::plain);
    // Formatted once, as the start stands in the paragraph twice: in the period and again in red.
    const auto startText = localTimeText(start);
    juce::AttributedString notice;
    notice.setJustification(juce::Justification::centred);
    notice.setLineSpacing(6.0f);
    notice.append(utf8("尊敬的客户,您已订购"), font, juce::Colours::black);
    notice.append(tierName(tier), font, kRed);
    notice.append(utf8(" , 感谢您的支持与信任!\n您的服务日期为") + startText + "-" + localTimeText(end) +
                      utf8("。\n现在服务尚未开始哦，"),
                  font, juce::Colours::black);
    notice.append(startText, font, kRed);
    notice.append(utf8("后可以登录本系统，请您耐心等待。\n"), font, juce::Colours::black);
    notice.append(utf8("如有其它问题，欢迎拨打客户服务电话："), font, juce::Colour(0xff808080));
    notice.append(telephone, font, juce::Colour(0xff169dff));
    return notice;
}

CTipServiceComponent::CTipServiceComponent(int kind, bool showText, int tier, const juce::String& start,
                                           const juce::String& end)
    : buttonKind(kind), confirm(utf8("确 定")), guest(utf8("游客登录")) {
    if (showText)
        notice = noticeText(tier, start, end,
                            utf8(platform::Settings::current().getString("service.telephone").c_str()));
    // Both buttons take the same place, centred in a width of 700 (235 + 230 / 2 = 350), and are
    // added hidden, so a kind that is neither 1 nor 2 shows none.
    for (auto* button : {&confirm, &guest}) {
        button->setFont(juce::Font(28.0f));
        button->setBounds(235, 250, 230, 50);
        button->addListener(this);
        addChildComponent(*button);
    }
    confirm.setVisible(buttonKind == confirmButton);
    guest.setVisible(buttonKind == guestButton);
    setSize(200, 200);
}

CTipServiceComponent::~CTipServiceComponent() {
    confirm.removeListener(this);
    guest.removeListener(this);
}

void CTipServiceComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(0xfffafafa));
    auto area = getLocalBounds().toFloat();
    // From the top: 20 blank, the title to 45, the notice to 240; the button follows from 250 to
    // 300 and the hint from 303 to 328. A change to one height affects the rest.
    area.removeFromTop(20.0f);
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font(27.0f));
    g.drawText(utf8("温馨提示"), area.removeFromTop(25.0f), juce::Justification::centred, false);
    notice.draw(g, area.removeFromTop(195.0f));
    auto hint = getLocalBounds().toFloat();
    hint.removeFromTop(303.0f);
    g.setColour(juce::Colour(0xff999999));
    g.setFont(juce::Font(17.0f));
    g.drawText(utf8("游客登录 浏览免费内容"), hint.removeFromTop(25.0f), juce::Justification::centred, false);
}

void CTipServiceComponent::buttonClicked(juce::Button*) {
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->exitModalState(1);
}

int showServiceNotice(int buttonKind, bool showText, int tier, const juce::String& start, const juce::String& end) {
    // The component is made before the frame that is given its address, so it is destroyed after
    // the frame.
    CTipServiceComponent notice(buttonKind, showText, tier, start, end);
    CQvCommonDialog frame({}, &notice, juce::DocumentWindow::closeButton, true, false);
    frame.centreWithSize(700, 400);
    return frame.runModal() == 1 ? 1 : 0;
}
