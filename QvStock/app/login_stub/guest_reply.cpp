/*
 * Supplies the guest login's reply text, reads it into a Reply and makes the result current. The
 * three steps are separate: parseReply changes no shared state, and applyReply writes to the user
 * manager and the menu singleton without looking at the accepted flag. A caller therefore has to
 * check that flag between the two. In the menu tree, ids are unique only among siblings, since
 * each "child" list counts from 1 again.
 */
#include "app/login_stub/guest_reply.h"

#include "app/login_stub/user_mgr.h"
#include "app/skin/menu_property.h"

namespace guest_login {

namespace {

// What the account service answers a guest login with, apart from the tokens' values.
constexpr const char* kLocalReply = R"({
  "code": 10000,
  "msg": "登录成功",
  "token": "guest-local-token",
  "s_token": "guest-local-s-token",
  "data": {"userid": 0, "nickname": "游客", "is_login": 0, "is_charge": 0},
  "menu": [
    {"menu_id": 1, "menu_name": "系统", "pic_name": "system", "child": [
      {"menu_id": 1, "menu_name": "首页", "page_name": "home.json"},
      {"menu_id": 2, "menu_name": "系统设置"},
      {"menu_id": 3, "menu_name": "关于我们"},
      {"menu_id": 4, "menu_name": "退出系统"}]},
    {"menu_id": 2, "menu_name": "行情", "pic_name": "quotation", "child": [
      {"menu_id": 1, "menu_name": "沪深排名", "menu_shortcut": "1", "page_name": "ranklist.json",
       "page_block": "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股"},
      {"menu_id": 2, "menu_name": "涨幅排名", "menu_shortcut": "60", "page_name": "increase_ranks.json",
       "page_block": "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股"},
      {"menu_id": 3, "menu_name": "综合排名", "menu_shortcut": "80", "page_name": "rank_9.json",
       "page_block": "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股"},
      {"menu_id": 4, "menu_name": "板块", "menu_shortcut": "615", "page_name": "blocklist.json"},
      {"menu_id": 5, "menu_name": "沪深指数", "menu_shortcut": "999", "page_name": "hushen_list.json",
       "page_block": "市场/沪深市场/上证指数"}]},
    {"menu_id": 3, "menu_name": "自选股", "menu_shortcut": "F6", "pic_name": "mystock", "page_name": "mystock.json"},
    {"menu_id": 4, "menu_name": "分析", "pic_name": "analysis", "child": [
      {"menu_id": 1, "menu_name": "分时走势图", "menu_shortcut": "F5", "page_name": "min.json"},
      {"menu_id": 2, "menu_name": "K线图", "page_name": "kline.json"},
      {"menu_id": 3, "menu_name": "成交明细", "menu_shortcut": "F1", "page_name": "timedetail.json"},
      {"menu_id": 4, "menu_name": "分价表", "menu_shortcut": "F2", "page_name": "pricedetail.json"},
      {"menu_id": 5, "menu_name": "个股资料", "menu_shortcut": "F10", "page_name": "f10.json"},
      {"menu_id": 6, "menu_name": "四股同列", "page_name": "min4.json"},
      {"menu_id": 7, "menu_name": "九股同列", "page_name": "min9.json"},
      {"menu_id": 8, "menu_name": "多周期同列", "page_name": "mult_period.json"}]},
    {"menu_id": 5, "menu_name": "资讯", "pic_name": "information", "child": [
      {"menu_id": 1, "menu_name": "最新资讯", "page_name": "news.json"},
      {"menu_id": 2, "menu_name": "公告", "page_name": "announcemt.json"},
      {"menu_id": 3, "menu_name": "研究报告", "page_name": "report_news.json"}]},
    {"menu_id": 6, "menu_name": "工具", "pic_name": "tool", "child": [
      {"menu_id": 1, "menu_name": "公式管理器", "menu_shortcut": "Ctrl+F"}]}
  ]
})";

}  // namespace

// Decoded once, on the first call; the returned reference stays valid until the program's static
// objects are destroyed.
const juce::String& localReplyText() {
    static const juce::String text = juce::String::fromUTF8(kLocalReply);
    return text;
}

Reply parseReply(const juce::String& text) {
    Reply reply;
    const auto parsed = juce::JSON::parse(text);
    // Malformed text parses to a void value, and an array or a bare number has no dynamic object
    // either, so all of them end here with accepted still false.
    if (parsed.getDynamicObject() == nullptr) {
        reply.message = juce::String::fromUTF8("数据解析失败！");
        return reply;
    }
    // A missing "code" reads as 0 and so refuses the reply. The remaining fields are read even
    // then, because "msg" has to carry the reason for the refusal.
    reply.accepted = static_cast<int>(parsed.getProperty("code", 0)) == kAccepted;
    reply.message = parsed.getProperty("msg", {}).toString();
    reply.token = parsed.getProperty("token", {}).toString().toStdString();
    reply.sToken = parsed.getProperty("s_token", {}).toString().toStdString();
    // Without "data" the inner lookup runs on a void value and gives the default again, so the
    // nick name ends up empty instead of failing.
    reply.nickName = parsed.getProperty("data", {}).getProperty("nickname", {}).toString();
    reply.menu = parsed.getProperty("menu", {});
    return reply;
}

// Expects a reply that was accepted. Tokens are overwritten even by empty ones, whereas an empty
// nick name leaves the record's name alone.
void applyReply(const Reply& reply) {
    auto* users = CUserMgr::getInstance();
    users->guestRecord().token = reply.token;
    users->guestRecord().s_token = reply.sToken;
    if (reply.nickName.isNotEmpty())
        users->guestRecord().nickName = reply.nickName;
    // Set after the record is filled, because CUserMgr hands out the guest's tokens as soon as the
    // type is guest.
    users->setUserType(CUserMgr::guest);
    MenuPropery::getInstance()->loadMenu(reply.menu);
}

}  // namespace guest_login
