/*
 * Turns a key press, or a key typed into the keyboard search, into a change of page. keyPressed
 * offers a key to the search, then to the page, and looks it up in its own table last; functionKey
 * looks up the typed text directly. Pages open through ShellHost::showPage or, by way of
 * chooseEntry, through the menu's listener. What is shown is asked of the host's back queue and
 * the page's main module at each call. The host and the listener are held by reference, so both
 * must outlive this object.
 */
#include "shell/keys/key_dispatcher.h"

#include <initializer_list>
#include <iterator>

#include "frame/components/component_messages.h"
#include "frame/components/component_mgr.h"
#include "shell/host/shell_host.h"
#include "shell/keys/page_back.h"
#include "frame/layout/base_content.h"
#include "frame/security/security_lookup.h"
#include "frame/tabs/back_queue.h"
#include "look/text/utf8.h"

namespace {

juce::String text(const std::string& value) { return utf8(value.c_str()); }

// Compares the whole text, not its value, so "3" and "03" stay two different keys and "6" does not
// match "60".
bool isOneOf(const juce::String& key, std::initializer_list<const char*> keys) {
    for (const auto* candidate : keys)
        if (key == candidate)
            return true;
    return false;
}

bool isFunctionKey(int code) {
    for (const int key : {juce::KeyPress::F1Key, juce::KeyPress::F2Key, juce::KeyPress::F3Key, juce::KeyPress::F4Key,
                          juce::KeyPress::F5Key, juce::KeyPress::F6Key, juce::KeyPress::F7Key, juce::KeyPress::F8Key,
                          juce::KeyPress::F9Key, juce::KeyPress::F10Key, juce::KeyPress::F11Key, juce::KeyPress::F12Key})
        if (code == key)
            return true;
    return false;
}

// Keys typed into the keyboard search: none with ctrl or alt; with shift only those that type a
// character (capital letters, the signs over the digits), so that Shift with an arrow or a
// function key still reaches the page.
bool isSearchKey(const juce::KeyPress& key) {
    const auto modifiers = key.getModifiers();
    if (modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;
    // Shift+A carries 'A', which is above the space, and goes to the search; Shift with an arrow
    // carries no character, and Shift+Space carries exactly ' ', so both are left to the page.
    return !modifiers.isShiftDown() || key.getTextCharacter() > ' ';
}

}  // namespace

KeyDispatcher::KeyDispatcher(ShellHost& host_, MainMenuComponent::Listener& menu_) : host(host_), menu(menu_) {}

juce::String KeyDispatcher::marketListBlock(int index) {
    // The order is the contract with openMarketList, which turns a typed key into an index here:
    // an entry moved or inserted changes what the keys open. The first entry joins two blocks in
    // one filter.
    static const char* const blocks[] = {
        "市场/沪深市场/上证A股 or block=市场/沪深市场/深证A股",
        "市场/沪深市场/上证A股",
        "市场/沪深市场/上证B股",
        "市场/沪深市场/深证A股",
        "市场/沪深市场/深证B股",
        "股票/市场分类/中小企业板",
        "股票/市场分类/创业板",
    };
    if (index < 0 || index >= static_cast<int>(std::size(blocks)))
        return {};
    return utf8(blocks[index]);
}

BaseComponent* KeyDispatcher::findMainModule() const {
    // Null both when no page is there and when the page has no main module; the callers treat the
    // two alike.
    const auto* page = host.getPage();
    return page != nullptr ? page->findMainModule() : nullptr;
}

bool KeyDispatcher::keyPressed(const juce::KeyPress& key) {
    const auto modifiers = key.getModifiers();
    // Alt with a function key is the window's (Alt+F4 closes it): no page opens on the way.
    if (modifiers.isAltDown() && isFunctionKey(key.getKeyCode()))
        return true;
    // The search comes before the page, so a character it takes never reaches the active pane. A
    // key it declines goes on as if it had not been offered.
    if (isSearchKey(key) && host.offerKeyToSearch(key))
        return true;
    if (auto* page = host.getPage(); page != nullptr && page->dispatchKey(key))
        return true;

    // From here most tests look at the key code alone, so Shift+F5 acts as F5. Ctrl+F and F10
    // compare the whole KeyPress, modifiers included, which keeps Shift+F10 from opening the F10
    // page.
    const int code = key.getKeyCode();
    // The one branch that can return false: on the home page with an empty history there is
    // nothing to go back to.
    if (code == juce::KeyPress::escapeKey)
        return goBackInHistory(host);
    if (code == juce::KeyPress::tabKey && !modifiers.isCtrlDown() && !modifiers.isAltDown()) {
        if (auto* strip = host.getMainMenu())
            strip->takeKeys(modifiers.isShiftDown());
        return true;
    }
    if (key == juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 0))
        host.openFormulaManager();
    else if (code == juce::KeyPress::F1Key)
        chooseEntry("timedetail.json");
    else if (code == juce::KeyPress::F2Key)
        chooseEntry("pricedetail.json");
    else if (code == juce::KeyPress::F3Key)
        host.showPage("min.json", "SH000001", {}, 0, {}, false);
    else if (code == juce::KeyPress::F4Key)
        host.showPage("min.json", "SZ399001", {}, 0, {}, false);
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::F5Key)
        switchMinuteAndKline();
    else if (code == juce::KeyPress::F6Key)
        host.showPage("mystock.json", {}, {}, 1, "__default", false);
    else if (key == juce::KeyPress(juce::KeyPress::F10Key))
        showF10Page();
    return true;
}

void KeyDispatcher::functionKey(const juce::String& key) {
    if (key == "03")
        host.showPage("min.json", "SH000001", {}, 0, {}, false);
    else if (key == "04")
        host.showPage("min.json", "SZ399001", {}, 0, {}, false);
    else if (key == "05")
        switchMinuteAndKline();
    else if (key == "06")
        host.showPage("mystock.json", {}, {}, 1, "__default", false);
    else if (key == "10")
        chooseEntry("f10.json");
    else if (isOneOf(key, {"1", "2", "3", "4", "5", "6", "7"}))
        openMarketList("ranklist.json", key, 1);
    else if (key == "k" || key == "K") {
        // K opens the K-line chart but, unlike F5, does not switch back: on kline.json, or without
        // a security shown, it does nothing.
        auto* mainModule = findMainModule();
        const auto current = host.getBackQueue().current();
        if (current.page != "kline.json" && mainModule != nullptr && mainModule->getCode().isNotEmpty())
            host.showPage("kline.json", mainModule->getCode(), {}, current.typeLinkage, current.sourceLinkage, false);
    } else if (isOneOf(key, {"60", "61", "62", "63", "64", "65", "66"}))
        openMarketList("increase_ranks.json", key, 60);
    else if (isOneOf(key, {"80", "81", "82", "83", "84", "802", "803"}))
        openMarketList("rank_9.json", key, 80);
    else if (key == "615")
        chooseEntry("blocklist.json");
    else if (key == "998")
        chooseEntry("hushen_list.json", utf8("市场/沪深市场/深证指数"));
    else if (key == "999")
        chooseEntry("hushen_list.json", utf8("市场/沪深市场/上证指数"));
    else if (isOneOf(key, {"91", "92", "93", "94", "95", "96", "97", "98"}))
        klinePeriodKey(key);
}

// Goes the way of a chosen menu entry instead of calling showPage, so the listener decides how the
// page opens. Fields not set here keep the item's defaults.
void KeyDispatcher::chooseEntry(const char* page, const juce::String& blockPath) {
    MenuPropery::Item entry;
    entry.page_name = page;
    entry.page_block = blockPath;
    menu.menuItemChosen(entry);
}

void KeyDispatcher::switchMinuteAndKline() {
    const auto current = host.getBackQueue().current();
    juce::String code;
    if (auto* mainModule = findMainModule()) {
        // A main module without a code stops the switch. With no main module at all the page still
        // opens, with an empty code.
        const auto shown = mainModule->getCode();
        if (shown.isEmpty())
            return;
        if (const auto found = security_lookup::find(shown))
            code = found->code;
    }
    // From min.json the switch leads to kline.json; from any other page, the K-line chart
    // included, it leads to min.json.
    const char* target = current.page == "min.json" ? "kline.json" : "min.json";
    host.showPage(target, code, {}, current.typeLinkage, current.sourceLinkage, false);
}

void KeyDispatcher::showF10Page() {
    const auto current = host.getBackQueue().current();
    // The code comes from the history's current entry, not from the main module, with SH600000
    // standing in when that entry has none.
    const auto code = current.code.empty() ? juce::String("SH600000") : text(current.code);
    if (security_lookup::isIndex(code))
        return;
    host.showPage("f10.json", code, {}, 0, {}, false);
}

void KeyDispatcher::openMarketList(const std::string& page, const juce::String& key, int base) {
    // The base makes the first key of a group index 0: "63" with base 60 gives 3, and "84" with
    // base 80 gives 4. "802" would give 722, so it and "803" are set by hand to the last two
    // lists.
    int index = key.getIntValue() - base;
    if (key == "802")
        index = 5;
    else if (key == "803")
        index = 6;
    const auto block = marketListBlock(index);
    if (block.isEmpty())
        return;
    host.showPage(page, "SH600000", block, 0, {}, false);
}

void KeyDispatcher::klinePeriodKey(const juce::String& key) {
    const auto current = host.getBackQueue().current();
    auto* mainModule = findMainModule();
    // The period applies to a K-line chart, so that page is opened before the message is posted. A
    // main module with no code ends the call without a message; when kline.json is already shown,
    // just the message is sent.
    if (current.page != "kline.json" && mainModule != nullptr) {
        const auto code = mainModule->getCode();
        if (code.isEmpty())
            return;
        host.showPage("kline.json", code, {}, current.typeLinkage, current.sourceLinkage, false);
    }

    CComponentMgr::getInstance()->postMessage(component_messages::KlineShortcut{key}.text());
}
