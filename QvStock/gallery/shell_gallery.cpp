// Pictures of the dialog frames, scroll bars, title-bar buttons and popup menus.
#include "gallery/gallery.h"

#include "look/dialogs/common_dialog.h"
#include "look/dialogs/message_components.h"
#include "look/skin/colour_ids.h"
#include "look/skin/document_window_button.h"
#include "look/skin/look_and_feel_base.h"
#include "look/skin/main_popup_menu_look_and_feel.h"
#include "look/skin/scroll_bar_look_and_feels.h"
#include "look/text/utf8.h"
#include "look/widgets/popup_menus.h"

namespace {

// The reference cast throws std::bad_cast if the default look-and-feel is not one of the program's
// skins, so a skin has to be installed before this is called; Gallery::renderSkin does that first.
LookAndFeelBase& currentSkin() { return dynamic_cast<LookAndFeelBase&>(juce::LookAndFeel::getDefaultLookAndFeel()); }

// The content in a dialog frame of that size, off the desktop.
juce::Image framed(const juce::String& title, juce::Component& content, int width, int height) {
    // The content is passed by pointer and stays a local of the caller; the frame is a local here,
    // so it is gone before the content is destroyed.
    CQvCommonDialog frame(title, &content, juce::DocumentWindow::closeButton, false, false);
    // The snapshot covers the frame's local bounds, so the size has to be set first.
    frame.setSize(width, height);
    return snapshot(frame);
}

// On the ground of what they scroll.
juce::Image scrollBar(LookAndFeelBase& lookAndFeel, juce::Colour ground, bool vertical, bool mouseOver) {
    const int w = vertical ? 14 : 200, h = vertical ? 200 : 14;
    // The bar only tells the look-and-feel which widget it draws for. Its own range is not set;
    // the thumb's place comes from the numbers given to drawScrollbar.
    juce::ScrollBar bar(vertical);
    bar.setBounds(0, 0, w, h);
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    g.fillAll(ground);
    // Thumb at 40 with length 90 on a track of 200, so it covers 40 to 130 and leaves track at
    // both ends. Hover is an argument, so no real pointer is needed.
    lookAndFeel.drawScrollbar(g, bar, 0, 0, w, h, vertical, 40, 90, mouseOver, false);
    return image;
}

// The menu as the look-and-feel draws it on screen, its row at highlightedRow under the pointer.
juce::Image popupMenu(juce::LookAndFeel& lookAndFeel, const juce::PopupMenu& menu, int highlightedRow) {
    // Zero gives the look-and-feel no preset row height, leaving each item's height to it.
    const int standardHeight = 0;
    int width = 160;
    std::vector<int> heights;
    std::vector<const juce::PopupMenu::Item*> items;
    // The iterator stays on the top level, so a submenu counts as the one item that opens it. The
    // pointers kept in items point into the menu, which must live until the drawing below is done.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        lookAndFeel.getIdealPopupMenuItemSize(item.text, item.isSeparator, standardHeight, w, h);
        // At least 160, or 40 more than the widest item asks for: an ideal width of 130 gives 170.
        width = std::max(width, w + 40);
        heights.push_back(h);
        items.push_back(&item);
    }
    int height = 0;
    for (int h : heights) height += h;
    const int border = 2;
    // The border is added on both sides: rows 170 wide and 48 high in all give a picture of 174 by
    // 52.
    juce::Image image(juce::Image::ARGB, width + 2 * border, height + 2 * border, true);
    juce::Graphics g(image);
    lookAndFeel.drawPopupMenuBackground(g, image.getWidth(), image.getHeight());
    int y = border;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        // Separators count as rows too, so highlightedRow is an index over all items from 0; -1
        // matches none.
        lookAndFeel.drawPopupMenuItem(g, {border, y, width, heights[i]}, item.isSeparator, item.isEnabled,
                                      static_cast<int>(i) == highlightedRow, item.isTicked, item.subMenu != nullptr,
                                      item.text, item.shortcutKeyDescription, item.image.get(), nullptr);
        y += heights[i];
    }
    return image;
}

}  // namespace

// Each block keeps its content component just long enough to draw it; only the image goes on. The
// names become file names beside those of the other widgets, so they must stay unique or a later
// picture overwrites an earlier one.
std::vector<GalleryPicture> dialogPictures() {
    std::vector<GalleryPicture> pictures;
    const auto notice = utf8("提示");

    {
        CMessageComponent content({}, utf8("确定要退出系统？"), CMessageComponent::warningIcon,
                                  CBaseMessageComponent::okAndCancel);
        pictures.push_back({"dialog_confirm", framed(notice, content, 360, 200)});
    }
    {
        CMessageComponent content(utf8("保存成功"), {}, CMessageComponent::successIcon, CBaseMessageComponent::okOnly);
        pictures.push_back({"dialog_success", framed(notice, content, 360, 200)});
    }
    {
        CMessageComponent content(utf8("登录失败"), utf8("账号或密码错误"), CMessageComponent::failureIcon,
                                  CBaseMessageComponent::okOnly);
        pictures.push_back({"dialog_failure", framed(notice, content, 360, 200)});
    }
    {
        CMessageComponent content({}, utf8("盘前数据加载失败"), CMessageComponent::failureIcon,
                                  CBaseMessageComponent::okAndCancel);
        // The button text has to change before framed() takes the snapshot.
        content.setOkText(utf8("重试"));
        pictures.push_back({"dialog_retry", framed(notice, content, 360, 200)});
    }
    {
        CQvMessageBox content(utf8("自选股最多可添加100条数据！"), CQvMessageBox::okFlag);
        pictures.push_back({"message_box_notice", framed(notice, content, 360, 200)});
    }
    {
        CQvMessageBox content(utf8("确定要删除所选的自选股板块？"), CQvMessageBox::okFlag | CQvMessageBox::cancelFlag);
        pictures.push_back({"message_box_question", framed(notice, content, 360, 200)});
    }
    {
        PromptComp content(utf8("为不影响浏览效果，最多叠加三种产品"));
        pictures.push_back({"prompt", framed(notice, content, 420, 260)});
    }
    {
        ServiceComponent content(utf8("服务时间：\n(交易日)上午8:30-11:30，下午13:00-18:00\n\n"
                                      "如需帮助，请在服务时间内联系客服。"));
        pictures.push_back({"notice", framed(utf8("客服"), content, 360, 200)});
    }
    return pictures;
}

juce::Image scrollBarPanel(SheetColours colours) {
    TileSheet sheet(colours);
    auto& skin = currentSkin();
    std::unique_ptr<LookAndFeelBase> editor;
    // Same pairing as in Gallery::renderSkin: index 0 goes with the S1 class, anything else with
    // S2. This look-and-feel is not made the default; scrollBar() calls it directly.
    if (skin.getStyleIndex() == 0)
        editor = std::make_unique<ScrollBarSetLookAndFeel_S1>();
    else
        editor = std::make_unique<ScrollBarSetLookAndFeel_S2>();

    // The skin's bars scroll lists; the formula editor's scroll its editor, light in both skins.
    const auto lists = skin.findColour(colour_ids::tableViewBackground);
    const auto editorGround = skin.findColour(colour_ids::editorTextBackground);
    sheet.addRow({{"skin, normal", scrollBar(skin, lists, true, false)},
                  {"skin, mouse over", scrollBar(skin, lists, true, true)},
                  {"formula editor, normal", scrollBar(*editor, editorGround, true, false)},
                  {"formula editor, mouse over", scrollBar(*editor, editorGround, true, true)}});
    sheet.addRow({{"horizontal", scrollBar(skin, lists, false, false)}, {"mouse over", scrollBar(skin, lists, false, true)}});
    return sheet.render();
}

juce::Image titleBarButtonPanel(SheetColours colours) {
    TileSheet sheet(colours);
    auto& skin = currentSkin();
    const auto ground = skin.findColour(colour_ids::windowTitleBackground);

    const std::pair<int, const char*> types[] = {{juce::DocumentWindow::minimiseButton, "minimise"},
                                                 {juce::DocumentWindow::maximiseButton, "maximise"},
                                                 {juce::DocumentWindow::closeButton, "close"}};
    std::vector<Tile> row;
    for (const auto& [type, name] : types) {
        for (bool toggled : {false, true}) {
            // Only maximise is drawn toggled, as "restore"; without this skip the other two would
            // get that caption as well. That makes eight tiles: two for minimise, four for
            // maximise, two for close.
            if (toggled && type != juce::DocumentWindow::maximiseButton)
                continue;
            for (bool over : {false, true}) {
                LookAndFeelBase_DocumentWindowButton button({}, skin.getResourceFolder(), type);
                button.setSize(30, 30);
                button.setToggleState(toggled, juce::dontSendNotification);
                juce::Image image(juce::Image::ARGB, 30, 30, true);
                {
                    juce::Graphics g(image);
                    g.fillAll(ground);
                    button.paintButton(g, over, false);
                }
                juce::String caption(toggled ? "restore" : name);
                row.push_back({caption + (over ? ", over" : ""), image});
            }
        }
    }
    sheet.addRow(row);
    return sheet.render();
}

juce::Image popupMenuPanel(SheetColours colours) {
    TileSheet sheet(colours);
    // The menus the main window shows, in the look-and-feel it shows them with.
    CMainPopupMenuLookAndFeel mainMenu;
    const int style = currentSkin().getStyleIndex();
    // The guest menu has its second item, row 1, under the pointer; the others pass -1 for none.
    // The tray menu is drawn by the skin itself, not by the main menu's look-and-feel.
    sheet.addRow({{"account menu, guest", popupMenu(mainMenu, accountMenu(true), 1)},
                  {"account menu, logged in", popupMenu(mainMenu, accountMenu(false), -1)},
                  {"skin menu", popupMenu(mainMenu, styleMenu(style), -1)},
                  {"tray menu", popupMenu(currentSkin(), trayMenu(), -1)}});
    return sheet.render();
}
