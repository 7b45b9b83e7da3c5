/*
 * Holds the HTML texts that WebSite::answer hands out, each built on the first call from raw
 * strings, the shared stylesheet and, for two of them, the shared link-following script. The work
 * happens in the browser: the application page reports what it sees to POST /seen and polls GET
 * /drive for commands, while the framed page polls the same mailbox under the fixed route
 * "/framed". The framed page can drive the page it embeds by posting it a message, which the
 * sender page acts on. Pages reach the program through window.qvSend where it exists; the
 * application page takes data back through window.qvReceive.
 */
#include "AppPage.h"

#include <string>

namespace qvweb {

namespace {

// Shared look of the pages: the skin comes with "style" (black or white) in the address.
constexpr const char* kStyle = R"(
<style>
  body { margin: 0; padding: 10px 14px; font: 13px "WenQuanYi Micro Hei", sans-serif; }
  body.black { background: #000000; color: #c8cdd8; }
  body.white { background: #ffffff; color: #333333; }
  h1 { font-size: 16px; margin: 0 0 6px 0; }
  .black h1 { color: #ffffff; }
  h2 { font-size: 13px; margin: 10px 0 4px 0; }
  .black h2 { color: #e0b050; }
  .white h2 { color: #1a5fb4; }
  .facts span { margin-right: 18px; }
  .grid { display: flex; flex-wrap: wrap; gap: 6px; }
  .grid a, .grid button { font: 12px "WenQuanYi Micro Hei", sans-serif; padding: 4px 8px; border-radius: 3px;
                          cursor: pointer; text-decoration: none; border: 1px solid; }
  .black .grid a, .black .grid button { background: #1c2230; color: #c8cdd8; border-color: #3a486d; }
  .white .grid a, .white .grid button { background: #f2f4f8; color: #333333; border-color: #c8ccd4; }
  table { border-collapse: collapse; min-width: 420px; }
  td, th { padding: 2px 10px; text-align: right; }
  th { font-weight: normal; }
  .black th { color: #8a93a8; }
  .white th { color: #777777; }
  td:first-child, th:first-child { text-align: left; }
  .up { color: #ff3232; }
  .down { color: #00c000; }
  .white .down { color: #009a00; }
  .muted { opacity: 0.7; }
</style>
)";

// Follows the program links a page's address names: an anchor in the document clicked by script for
// each "click", then the location assigned to "go".
constexpr const char* kFollowLinks = R"(
function followLinks(params) {
  for (const link of params.getAll("click")) {
    const anchor = document.createElement("a");
    anchor.href = link;
    anchor.textContent = link;
    document.body.appendChild(anchor);
    anchor.click();
  }
  const go = params.get("go");
  if (go) location.href = go;
  const goTop = params.get("top");
  if (goTop) window.top.location.href = goTop;
}
)";

}  // namespace

// The route and its fields come from the part of the address after "#", which a browser does not
// send to the server: "#/popup/demo?style=white" gives the route "/popup/demo" and the style
// "white". showRoute runs at load and again on each hashchange, so a change of route keeps the
// document. It sets the user and watch-list lines back to not received, while the quotes in the
// Map stay. A Map keeps insertion order, so a new quote for a known code replaces its values
// without moving its row.
const char* appPage() {
    // Each report is a route, a key and a value joined by line breaks, which WebSite::record
    // splits at the first two, so a key must hold no line break though a value may. A poll takes
    // one command at most, and /drive removes what it returns. "go:" and "focus:" are tested
    // before the text is used as an element id, so an id must not begin with either. "taken" is
    // reported before the command acts, because a click or a "go:" may replace the page. A command
    // handed back while leaving joins the end of the queue, with the full route as its prefix.
    static const std::string page = std::string(R"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>Quillfen Web</title>)") + kStyle + R"(</head>
<body class="black">
<h1>Quillfen 网页 <span id="route" class="muted"></span></h1>
<div class="facts"><span id="token"></span><span id="userInfo"></span><span id="watchList"></span></div>
<h2>行情 (qvQuotation)</h2>
<table><thead><tr><th>代码</th><th>最新</th><th>涨跌</th><th>涨幅%</th><th>成交量</th></tr></thead>
<tbody id="quotes"><tr><td class="muted" colspan="5">尚无行情</td></tr></tbody></table>
<h2>页面请求 (qvSend)</h2><div class="grid" id="requests"></div>
<h2>链接 (software://)</h2><div class="grid" id="links"></div>
<h2>输入</h2><input id="pageInput" placeholder="页面自己的输入框">
<script>
"use strict";
function hashParts() {
  const hash = location.hash.replace(/^#/, "");
  const q = hash.indexOf("?");
  return { route: q < 0 ? hash : hash.slice(0, q), params: new URLSearchParams(q < 0 ? "" : hash.slice(q + 1)) };
}
function report(key, value) {
  fetch("/seen", { method: "POST", body: hashParts().route + "\n" + key + "\n" + value }).catch(() => {});
}
function send(text) {
  if (typeof window.qvSend === "function") window.qvSend(text);
  report("sent", text);
}
const here = location.origin;
// The pop-up page takes the page's own skin.
const popupPage = () => here + "/#/popup/demo?style=" + (hashParts().params.get("style") || "black");
const requests = [
  ["addMyStockGroup", "加自选 SH600000", "messageId=addMyStockGroup;SH600000"],
  ["deleteMyStockGroup", "删自选 SH600000", "messageId=deleteMyStockGroup;SH600000"],
  ["registerQuotation", "订阅行情", "messageId=registerQuotation;SH600000,SZ000001,SH000001"],
  ["cancelQuotation", "取消行情", "messageId=cancelQuotation;SH600000,SZ000001,SH000001"],
  ["updatePersonalInfo", "更新资料", "messageId=updatePersonalInfo;网友,default.png,1"],
  ["toTimePage", "分时图", "messageId=toTimePage;SH600000"],
  ["toKPage", "K线图", "messageId=toKPage;SH600000"],
  ["toF10Page", "个股资料", "messageId=toF10Page;SH600000"],
  ["unReadNotice", "未读公告 3", "messageId=unReadNotice;3"],
  ["unReadMessage", "未读消息 2", "messageId=unReadMessage;2"],
  ["toQQHelper", "在线客服", "messageId=toQQHelper;10001"],
  ["toPopupWindow", "弹出窗口", () => "messageId=toPopupWindow;弹出页面," + popupPage() + ",0"],
  ["toPageWithURL", "网页标签", "messageId=toPageWithURL;" + here + "/#/news/detail/1,资讯详情"],
  ["toPage", "打开页面", "messageId=toPage;kline.json,SH600000"],
  ["setBrowserTitle", "设标题", "messageId=setBrowserTitle;我的,页面"],
  ["reload", "重新载入", "messageId=reload;0"],
  ["onClose", "关闭窗口", "messageId=onClose;0"],
  ["juceBack", "返回", "juceBack"],
];
const links = [
  ["link-mystockInfo", "自选资讯", "software://mystockInfo/" + here + "/#/news/mystock?color=red"],
  ["link-newsInfo", "新闻", "software://newsInfo/" + here + "/#/news/detail/2"],
  ["link-noticeInfo", "公告", "software://noticeInfo/" + here + "/#/news/notice/3"],
  ["link-toPage", "页面 news.json", "software://toPage/news.json"],
  ["link-addMyStockGroup", "加自选 SZ000001", "software://addMyStockGroup/SZ000001"],
  ["link-param", "分时 SZ000001", "software://param/SZ000001"],
  ["link-toPopupWindow", "弹出链接", "software://toPopupWindow/" + here + "/#/popup/link"],
];
for (const [id, label, text] of requests) {
  const button = document.createElement("button");
  button.id = id;
  button.textContent = label;
  const textOf = () => (typeof text === "function" ? text() : text);
  button.title = textOf();
  button.onclick = () => send(textOf());
  document.getElementById("requests").appendChild(button);
}
for (const [id, label, href] of links) {
  const link = document.createElement("a");
  link.id = id;
  link.textContent = label;
  link.href = href;
  link.title = href;
  document.getElementById("links").appendChild(link);
}
const quotes = new Map();
function showQuotes() {
  const body = document.getElementById("quotes");
  body.textContent = "";
  for (const [code, q] of quotes) {
    const row = body.insertRow();
    const tone = q.ZhangDie > 0 ? "up" : q.ZhangDie < 0 ? "down" : "";
    const cells = [code, q.ZuiXinJia.toFixed(2), q.ZhangDie.toFixed(2), q.ZhangFu.toFixed(2), String(q.ChengJiaoLiang)];
    cells.forEach((text, i) => { const cell = row.insertCell(); cell.textContent = text; if (i > 0 && i < 4) cell.className = tone; });
  }
}
window.qvReceive = function (key, value) {
  report(key, value);
  if (key === "qvQuotation") {
    const q = JSON.parse(value);
    quotes.set(q.StockCode, q);
    showQuotes();
  } else if (key === "qvUserInfo") {
    document.getElementById("userInfo").textContent = "qvUserInfo: 已收到";
  } else if (key === "qvClientData") {
    document.getElementById("watchList").textContent = "自选股: " + (value || "（空）");
  }
};
function showRoute() {
  const { route, params } = hashParts();
  document.body.className = params.get("style") === "white" ? "white" : "black";
  // The style the page was asked for, as its own key: "style white", "style black".
  report("style " + document.body.className, "");
  document.getElementById("route").textContent = route || "/";
  // The message centre takes the token in its route: /messageCenter/<kind>/<id>/<token>/.
  const centre = /^\/messageCenter\/[^/]*\/[^/]*\/([^/]+)/.exec(route);
  const token = params.get("token") || (centre ? centre[1] : null);
  const carried = Boolean(token && token !== "0");
  document.getElementById("token").textContent = "token: " + (carried ? "已带" : "无");
  if (carried) report("tokenCarried", "");
  document.getElementById("userInfo").textContent = "qvUserInfo: 未收到";
  document.getElementById("watchList").textContent = "自选股: 未收到";
  report("route", route);
}
// What the user types into the page's own box, the box losing the focus, and a press of the
// pointer anywhere on the page (the page has then handled the click that gave it the focus).
document.getElementById("pageInput").addEventListener("input", (event) => report("typed", event.target.value));
document.getElementById("pageInput").addEventListener("blur", () => report("left", ""));
document.addEventListener("mousedown", () => report("pressed", ""));
window.addEventListener("hashchange", showRoute);
showRoute();
// A page on its way out takes no more buttons, and gives back one it took meanwhile: it would go
// with the page.
let leaving = false;
window.addEventListener("beforeunload", () => { leaving = true; });
setInterval(async () => {
  if (leaving) return;
  try {
    const route = hashParts().route;
    const answer = await fetch("/drive?route=" + encodeURIComponent(route));
    if (answer.status !== 200) return;
    const command = (await answer.text()).trim();
    if (leaving) { fetch("/drive", { method: "POST", body: route + "\n" + command }).catch(() => {}); return; }
    report("taken", command);
    if (command.startsWith("go:")) { location.href = command.slice(3); return; }
    if (command.startsWith("focus:")) { const box = document.getElementById(command.slice(6)); if (box) box.focus(); return; }
    const target = document.getElementById(command);
    if (target) target.click();
  } catch (e) {}
}, 250);
</script>
</body></html>
)";
    // The string is static and const, so the pointer stays good after the return and is the same
    // on later calls. C++ guards the first initialisation, which matters because connections on
    // separate threads can ask for the page at once. The other page functions work the same way.
    return page.c_str();
}

const char* wrapPage() {
    static const std::string page = std::string(R"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>资讯</title>)") + kStyle + R"(</head>
<body class="white"><h1>资讯详情</h1><div>所示网页：<a id="wrapped"></a></div>
<script>
const address = new URLSearchParams(location.search).get("url") || "";
const link = document.getElementById("wrapped");
link.textContent = address;
if (/^https?:\/\//i.test(address)) link.href = address;
</script></body></html>
)";
    return page.c_str();
}

// The page asks for commands under the route "/framed" whatever its query holds. A command queued
// with a shorter prefix, such as "/", can be taken here or by an application page, whichever asks
// first, so a command meant for this page needs the full prefix.
const char* framedPage() {
    // The load listener and the sandbox attribute are set before src, because a sandbox applies to
    // documents loaded after it is set. An absent "sandbox" adds no attribute, while one without a
    // value sets it empty, which turns on the full set of restrictions. A frame fires load again
    // when it navigates, so the sent flag keeps the text to the first load. followLinks clicks the
    // "click" links in address order, then assigns "go", then "top", and each "follow" runs them
    // again. "next" carries this page's address, since a frame of another origin cannot read it.
    static const std::string page = std::string(R"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>内嵌页面</title>)") + kStyle + R"(</head>
<body class="black"><h1>内嵌页面</h1><iframe id="frame" width="600" height="120"></iframe>
<script>
"use strict";)" + kFollowLinks + R"(
const params = new URLSearchParams(location.search);
const frame = document.getElementById("frame");
// The page's own text goes once the frame has first loaded, so after everything the frame sent.
let sent = false;
frame.addEventListener("load", () => {
  if (sent) return;
  sent = true;
  const text = params.get("send");
  if (text && typeof window.qvSend === "function") window.qvSend(text);
});
if (params.has("sandbox")) frame.setAttribute("sandbox", params.get("sandbox"));
frame.src = params.get("frame") || "about:blank";
// Its own links when it is told to ("follow" for the route "/framed" at "/drive"); with "here" in
// its address, it tells the program it is still there as often as it asks.
setInterval(async () => {
  if (params.has("here") && typeof window.qvSend === "function") window.qvSend("here");
  try {
    const answer = await fetch("/drive?route=/framed");
    if (answer.status !== 200) return;
    const command = (await answer.text()).trim();
    if (command === "follow") followLinks(params);
    // "next": the frame takes its next step.
    if (command === "next" && frame.contentWindow)
      frame.contentWindow.postMessage({ next: true, address: location.href }, "*");
  } catch (e) {}
}, 250);
</script></body></html>
)";
    return page.c_str();
}

// The work falls into three stages: the texts go out while the script runs, the links are followed
// at load, and after that the top window moves one step for each "next" message. The stages share
// nothing but the query, which each parses for itself.
const char* frameSenderPage() {
    // Each text has its own try, so one that throws does not hold back the rest. A message counts
    // only when it comes from the parent window and carries next === true; it then uses up the
    // first remaining "then" entry, and once none is left further messages do nothing. Entries are
    // resolved against the address the parent sent: "#place" with a parent at "/framed?here=1"
    // gives "/framed?here=1#place", which moves within the parent's document, where this page's
    // own address as the base would load another one.
    static const std::string page = std::string(R"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>他站页面</title>)") + kStyle + R"(</head>
<body class="white"><h1>他站页面</h1>
<script>
"use strict";)" + kFollowLinks + R"(
// Straight to the engine's message handler when the page sees one, else through qvSend.
for (const text of new URLSearchParams(location.search).getAll("send")) {
  try {
    if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.qv)
      window.webkit.messageHandlers.qv.postMessage(text);
    else if (typeof window.qvSend === "function")
      window.qvSend(text);
  } catch (e) {}
}
// The links once the page has loaded: a navigation asked for while it loads would hold its load.
window.addEventListener("load", () => followLinks(new URLSearchParams(location.search)));
// The top window sent to each "then" in turn, one each time the page around it says "next" (with
// its own address, against which a "then" such as "#place" is read); a "then" of several addresses
// apart by blanks sends it to each at once, the later ones replacing the earlier.
const thenTops = new URLSearchParams(location.search).getAll("then");
window.addEventListener("message", (event) => {
  if (event.source !== window.parent || typeof event.data !== "object" || event.data.next !== true) return;
  if (thenTops.length === 0) return;
  for (const address of thenTops.shift().split(" "))
    window.top.location.href = new URL(address, event.data.address).href;
});
</script></body></html>
)";
    return page.c_str();
}

const char* chatPage() {
    // Only "uin" is read from the query, in the browser; other fields are ignored, and a missing
    // "uin" leaves the number blank.
    static const std::string page = std::string(R"(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>在线客服</title>)") + kStyle + R"(</head>
<body class="white"><h1>在线客服</h1><div>客服号码：<span id="uin"></span></div>
<script>document.getElementById("uin").textContent = new URLSearchParams(location.search).get("uin") || "";</script>
</body></html>
)";
    return page.c_str();
}

}  // namespace qvweb
