// The account menu under the user's photo and name: what it offers a guest and a logged-in
// account, and the menu entry each item stands for.
#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "app/skin/menu_property.h"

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
