/*
 * Builds the account, skin and tray menus from fixed item lists. The account menu's ids are
 * positions in the list counted from 1, so accountMenuEntry must be given the same guest flag as
 * the menu that was shown.
 */
#include "look/widgets/popup_menus.h"

#include "look/images/skin_image_mgr.h"
#include "look/text/utf8.h"

// Both lists are built on the first call and live until the program ends, so the returned
// reference stays valid.
const std::vector<AccountMenuItem>& accountMenuItems(bool guest) {
    static const std::vector<AccountMenuItem> guestItems = {
        {utf8("登录"), 32},
        {utf8("系统设置"), 26},
        {utf8("关于我们"), 28},
        {utf8("退出系统"), 29},
    };
    static const std::vector<AccountMenuItem> accountItems = {
        {utf8("资料设置"), 25, "mine_setting.json"},
        {utf8("系统设置"), 26},
        {utf8("我的服务"), 27, "mine_service.json"},
        {utf8("关于我们"), 28},
        {utf8("退出登录"), 29},
    };
    return guest ? guestItems : accountItems;
}

// For an account, id 3 reads items[2], the entry with mine_service.json. Id 0, which JUCE reports
// for a dismissed menu, gives false and leaves entry untouched.
bool accountMenuEntry(bool guest, int itemId, MenuPropery::Item& entry) {
    const auto& items = accountMenuItems(guest);
    if (itemId < 1 || itemId > static_cast<int>(items.size()))
        return false;
    const auto& item = items[static_cast<size_t>(itemId - 1)];
    entry = MenuPropery::Item();
    entry.menu_name = item.text;
    entry.page_name = utf8(item.page);
    return true;
}

juce::PopupMenu accountMenu(bool guest) {
    juce::PopupMenu menu;
    int id = 1;
    for (const auto& item : accountMenuItems(guest)) {
        juce::PopupMenu::Item row(item.text);
        row.itemID = id++;
        std::vector<juce::Image> images;
        if (CSkinImageMgr::getInstance()->getImages(item.imageList, images) && !images.empty() &&
            images.front().isValid())
            row.image = std::make_unique<juce::DrawableImage>(images.front());
        menu.addItem(std::move(row));
    }
    return menu;
}

// Each id is the style number plus one; a style other than 0 or 1 ticks neither.
juce::PopupMenu styleMenu(int style) {
    juce::PopupMenu menu;
    menu.addItem(1, utf8("黑色风格"), true, style == 0);
    menu.addItem(2, utf8("白色风格"), true, style == 1);
    return menu;
}

juce::PopupMenu trayMenu() {
    juce::PopupMenu menu;
    menu.addItem(kTrayQuitItem, utf8("退出"));
    return menu;
}
