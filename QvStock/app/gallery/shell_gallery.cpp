// Pictures of the dialog frames, scroll bars, title-bar buttons and popup menus.
#include "app/gallery/gallery.h"

#include "app/dialogs/common_dialog.h"
#include "app/dialogs/message_components.h"
#include "app/skin/colour_ids.h"
#include "app/skin/document_window_button.h"
#include "app/skin/look_and_feel_base.h"
#include "app/skin/main_popup_menu_look_and_feel.h"
#include "app/skin/scroll_bar_look_and_feels.h"

namespace {

// The gallery's Chinese texts are UTF-8 literals, which juce::String has to be told to decode.
juce::String text(const char* utf8) { return juce::String::fromUTF8(utf8); }

// Casting to a reference throws std::bad_cast when the default look-and-feel is of another family,
// so a skin has to be installed before the panels that use this are drawn.
LookAndFeelBase& currentSkin() { return dynamic_cast<LookAndFeelBase&>(juce::LookAndFeel::getDefaultLookAndFeel()); }

// The content in a dialog frame of that size, off the desktop.
juce::Image framed(const juce::String& title, juce::Component& content, int width, int height) {
    // The frame borrows the content, so the caller's local object is still intact when the frame
    // is destroyed on return.
    CQvCommonDialog frame(title, &content, juce::DocumentWindow::closeButton, false, false);
    // Overrides the size the constructor took from the content, so the picture gets the given
    // measures.
    frame.setSize(width, height);
    return snapshot(frame);
}

// Calls the drawing method directly, so the hovered look needs no mouse and no window. The thumb
// starts at 40 and is 90 long, covering 40 to 130 of the 200 pixels.
juce::Image scrollBar(LookAndFeelBase& lookAndFeel, bool vertical, bool mouseOver) {
    // The bar is 14 thick and 200 long, and the two swap with the direction.
    const int w = vertical ? 14 : 200, h = vertical ? 200 : 14;
    juce::ScrollBar bar(vertical);
    bar.setBounds(0, 0, w, h);
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    // On the ground of the lists they scroll.
    g.fillAll(lookAndFeel.findColour(colour_ids::tableViewBackground));
    lookAndFeel.drawScrollbar(g, bar, 0, 0, w, h, vertical, 40, 90, mouseOver, false);
    return image;
}

// The state of one menu item, set by hand so that highlighted, ticked and disabled rows can stand
// in one picture. popupMenuPanel fills it by position: if two of the bools change places here, its
// rows still compile but show the wrong states.
struct MenuRow {
    juce::String text;
    juce::String shortcut;
    bool separator = false;
    bool active = true;
    bool highlighted = false;
    bool ticked = false;
    bool subMenu = false;
};

// Works in two passes: the first asks for the size of each row, because the image has to be
// created at its full size, and the second draws the rows from top to bottom.
juce::Image popupMenu(juce::LookAndFeel& lookAndFeel, const std::vector<MenuRow>& rows) {
    // By JUCE's convention zero means that no standard height is set, which leaves the row heights
    // to the look-and-feel.
    const int standardHeight = 0;
    int width = 160, height = 0;
    std::vector<int> heights;
    for (const auto& row : rows) {
        int w = 0, h = 0;
        lookAndFeel.getIdealPopupMenuItemSize(row.text, row.separator, standardHeight, w, h);
        // The widest row decides, with 40 pixels added and never less than 160: an ideal width of
        // 130 gives 170, while 100 gives 140 and so stays at 160.
        width = std::max(width, w + 40);
        heights.push_back(h);
        height += h;
    }
    const int border = 2;
    // The border is added on both sides: rows 170 wide and 150 high together need an image of 174
    // by 154.
    juce::Image image(juce::Image::ARGB, width + 2 * border, height + 2 * border, true);
    juce::Graphics g(image);
    lookAndFeel.drawPopupMenuBackground(g, image.getWidth(), image.getHeight());
    int y = border;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Rows start inside the border and share one width. The two null pointers mean no icon and
        // no text colour of the row's own.
        lookAndFeel.drawPopupMenuItem(g, {border, y, width, heights[i]}, row.separator, row.active, row.highlighted,
                                      row.ticked, row.subMenu, row.text, row.shortcut, nullptr, nullptr);
        y += heights[i];
    }
    return image;
}

}  // namespace

// Each block builds its content as a local object and has it drawn before the block ends, so just
// the image and its name outlive it. The blocks also let each content use the same variable name.
std::vector<GalleryPicture> dialogPictures() {
    std::vector<GalleryPicture> pictures;
    const auto notice = text("提示");

    {
        // This picture gives the second text alone, dialog_success the first alone and
        // dialog_failure both, so the three layouts of the message component are covered.
        CMessageComponent content({}, text("确定要退出系统？"), CMessageComponent::warningIcon,
                                  CBaseMessageComponent::okAndCancel);
        pictures.push_back({"dialog_confirm", framed(notice, content, 360, 200)});
    }
    {
        CMessageComponent content(text("保存成功"), {}, CMessageComponent::successIcon, CBaseMessageComponent::okOnly);
        pictures.push_back({"dialog_success", framed(notice, content, 360, 200)});
    }
    {
        CMessageComponent content(text("登录失败"), text("账号或密码错误"), CMessageComponent::failureIcon,
                                  CBaseMessageComponent::okOnly);
        pictures.push_back({"dialog_failure", framed(notice, content, 360, 200)});
    }
    {
        CMessageComponent content({}, text("盘前数据加载失败"), CMessageComponent::failureIcon,
                                  CBaseMessageComponent::okAndCancel);
        // Has to come before framed, which takes the picture at once; a later label would not
        // show.
        content.getOkButton().setButtonText(text("重试"));
        pictures.push_back({"dialog_retry", framed(notice, content, 360, 200)});
    }
    {
        CQvMessageBox content(text("自选股最多可添加100条数据！"), CQvMessageBox::okFlag);
        pictures.push_back({"message_box_notice", framed(notice, content, 360, 200)});
    }
    {
        // The flags are bits, so joining them with | asks for both buttons.
        CQvMessageBox content(text("确定要删除所选的自选股板块？"), CQvMessageBox::okFlag | CQvMessageBox::cancelFlag);
        pictures.push_back({"message_box_question", framed(notice, content, 360, 200)});
    }
    {
        PromptComp content(text("为不影响浏览效果，最多叠加三种产品"));
        pictures.push_back({"prompt", framed(notice, content, 420, 260)});
    }
    {
        ServiceComponent content(text("服务时间：\n(交易日)上午8:30-11:30，下午13:00-18:00\n\n"
                                      "如需帮助，请在服务时间内联系客服。"));
        pictures.push_back({"notice", framed(text("客服"), content, 360, 200)});
    }
    return pictures;
}

// Shows the skin's vertical bars beside those of the formula editor, each normal and hovered, and
// below them the skin's horizontal bar in the same two states.
juce::Image scrollBarPanel(SheetColours colours) {
    TileSheet sheet(colours);
    auto& skin = currentSkin();
    std::unique_ptr<LookAndFeelBase> editor;
    // The editor's look follows the current skin: style index 0 takes the S1 set, any other index
    // the S2 set.
    if (skin.getStyleIndex() == 0)
        editor = std::make_unique<ScrollBarSetLookAndFeel_S1>();
    else
        editor = std::make_unique<ScrollBarSetLookAndFeel_S2>();

    std::vector<Tile> row;
    // The list holds plain pointers; the editor's object stays owned by the unique_ptr above,
    // which outlives the loop.
    for (auto* lookAndFeel : {&skin, editor.get()}) {
        // Comparing addresses tells which of the two is being drawn, and so which caption the
        // tiles get.
        const juce::String name = lookAndFeel == &skin ? "skin, " : "formula editor, ";
        row.push_back({name + "normal", scrollBar(*lookAndFeel, true, false)});
        row.push_back({name + "mouse over", scrollBar(*lookAndFeel, true, true)});
    }
    sheet.addRow(row);
    sheet.addRow({{"horizontal", scrollBar(skin, false, false)}, {"mouse over", scrollBar(skin, false, true)}});
    return sheet.render();
}

// Draws the title-bar buttons on the skin's title background, so their transparent parts look as
// they do in a window.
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
            // Just the maximise button has a second, toggled look (restore). The loops therefore
            // give 2 tiles for minimise, 4 for maximise and 2 for close, 8 in all.
            if (toggled && type != juce::DocumentWindow::maximiseButton)
                continue;
            for (bool over : {false, true}) {
                // A new button for each tile, so no toggle state is carried over from the one
                // before.
                LookAndFeelBase_DocumentWindowButton button({}, skin.getResourceFolder(), type);
                button.setSize(30, 30);
                // Sets the state without telling listeners, as the picture needs just the look.
                button.setToggleState(toggled, juce::dontSendNotification);
                juce::Image image(juce::Image::ARGB, 30, 30, true);
                {
                    // The inner scope ends the graphics context before the image is handed to the
                    // row.
                    juce::Graphics g(image);
                    g.fillAll(ground);
                    // The hovered state is passed as an argument, since no real mouse is over the
                    // button.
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

// Draws the same rows with two look-and-feels side by side for comparison. Besides a plain item
// there is one row each for ticked, separator, highlighted, disabled, sub-menu and shortcut.
juce::Image popupMenuPanel(SheetColours colours) {
    TileSheet sheet(colours);
    // text, shortcut, separator, active, highlighted, ticked, sub-menu
    const std::vector<MenuRow> rows = {
        {text("黑色风格"), {}, false, true, false, true, false},
        {text("白色风格"), {}, false, true, false, false, false},
        {{}, {}, true, true, false, false, false},
        {text("系统设置"), {}, false, true, true, false, false},
        {text("数据设置"), {}, false, false, false, false, false},
        {text("帮助"), {}, false, true, false, false, true},
        {text("退出系统"), "Alt+F4", false, true, false, false, false},
    };
    CMainPopupMenuLookAndFeel mainMenu;
    sheet.addRow({{"main window menu", popupMenu(mainMenu, rows)}, {"skin menu", popupMenu(currentSkin(), rows)}});
    return sheet.render();
}
