/*
 * Builds the fixed list that ties each image id to three file names. Two helpers fill a row's
 * three slots from one or two names, and the list is put together from them once, on the first
 * call, then shared by every caller. Ids are written out in each row rather than taken from its
 * position, so a new row needs its own unused id.
 */
#include "look/images/skin_image_table.h"

namespace {

// The product code that prefixes the product's own pictures (logos, login background).
const std::string kProductCode = "68";

// One name fills all three slots: one(0, ...) gives "68_login_bg.png" for normal, mouse-over and
// pressed alike.
SkinImageRow one(int id, const std::string& file) { return {id, {file, file, file}}; }
// The second name serves both mouse-over and pressed: pair(1, ...) gives login_minimize.png, then
// login_minimize_hover.png twice.
SkinImageRow pair(int id, const std::string& normal, const std::string& active) {
    return {id, {normal, active, active}};
}

}  // namespace

const std::vector<SkinImageRow>& skinImageRows() {
    // One thread builds the list while others that call meanwhile wait for it, as C++ ensures for
    // a local static. The rows read kProductCode, so the first call must come after this file's
    // globals are initialised.
    static const std::vector<SkinImageRow> rows = {
        one(0, kProductCode + "_login_bg.png"),
        pair(1, "login_minimize.png", "login_minimize_hover.png"),
        one(2, kProductCode + "_logo_info.png"),
        pair(3, "login_close.png", "login_close_hover.png"),
        one(4, kProductCode + "_logo_login.png"),
        pair(5, "icon_user_normal.png", "icon_user_current.png"),
        pair(6, "password_hide.png", "password_show.png"),
        pair(7, "login_checked.png", "login_uncheck.png"),
        one(8, kProductCode + "_logo_system_menu.png"),
        pair(9, "backpage_normal.png", "backpage.png"),
        pair(10, "mystock_normal.png", "mystock.png"),
        pair(11, "system_normal.png", "system.png"),
        pair(12, "quotation_normal.png", "quotation.png"),
        pair(13, "analysis_normal.png", "analysis.png"),
        pair(14, "information_normal.png", "information.png"),
        pair(15, "tool_normal.png", "tool.png"),
        pair(16, "system_menu_skin_normal.png", "system_menu_skin.png"),
        pair(17, "system_menu_minimize_normal.png", "system_menu_minimize.png"),
        pair(18, "system_menu_maximize_reduce_normal.png", "system_menu_maximize_reduce.png"),
        pair(19, "system_menu_maximize_normal.png", "system_menu_maximize.png"),
        pair(20, "system_menu_close_normal.png", "system_menu_close.png"),
        pair(21, "system_menu_service_normal.png", "system_menu_service.png"),
        pair(22, "system_menu_service_new_normal.png", "system_menu_service_new.png"),
        pair(23, "system_menu_message_normal.png", "system_menu_message.png"),
        pair(24, "system_menu_message_new_normal.png", "system_menu_message_new.png"),
        one(25, "data_setting.png"),
        one(26, "system_setting.png"),
        one(27, "my_service.png"),
        one(28, "about.png"),
        one(29, "exit_system.png"),
        one(30, "disclaimer.png"),
        one(31, "legal_notic.png"),
        one(32, "system_menu_menulogin.png"),
        pair(33, "label_page_close_normal.png", "label_page_close.png"),
        one(34, "add_mystock_normal.png"),
        pair(35, "arrow_up.png", "arrow_up_hover.png"),
        pair(36, "arrow_down.png", "arrow_down_hover.png"),
        one(37, "trumpet.png"),
        one(38, kProductCode + "_logo_about.png"),
    };
    return rows;
}
