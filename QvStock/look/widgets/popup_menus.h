// The popup menus the main window shows, built in one place for the program and for the widget
// gallery: the account menu under the user's photo and name (what it offers a guest and a
// logged-in account, and the menu entry each item stands for), the skin menu and the tray
// icon's menu. Message thread only.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/skin/menu_property.h"

struct AccountMenuItem {
    juce::String text;
    // The skin image list of the item's icon.
    int imageList = 0;
    // The page the item opens; empty for a command.
    const char* page = "";
};

// Guest: "登录", "系统设置", "关于我们", "退出系统". Account: "资料设置", "系统设置", "我的服务",
// "关于我们", "退出登录".
const std::vector<AccountMenuItem>& accountMenuItems(bool guest);

// The menu entry of the item with that id (1 for the first item); false for any other id.
bool accountMenuEntry(bool guest, int itemId, MenuPropery::Item& entry);

// The account menu: item ids 1, 2, 3 ... in list order, each with the first picture of its skin
// image list when the skin has one.
juce::PopupMenu accountMenu(bool guest);

// The skin menu: 1 "黑色风格", 2 "白色风格", the style in force ticked.
juce::PopupMenu styleMenu(int style);

// The tray icon's menu: the one item "退出".
inline constexpr int kTrayQuitItem = 2;
juce::PopupMenu trayMenu();
