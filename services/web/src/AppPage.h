// The pages of the web application stand-in, as HTML texts.
#pragma once

namespace qvweb {

// The application: one page for every route; see README.md for what it shows and its buttons.
const char* appPage();
// The news page that shows another address ("/soft_news/info2.html?url=...").
const char* wrapPage();
// A page that embeds another in a frame (sandboxed as asked) and, once the frame has loaded, sends
// a text to the program; told "follow" (route "/framed"), it clicks an anchor to each link and goes
// to a link ("/framed?frame=ADDRESS&sandbox=FLAGS&send=TEXT&click=LINK...&go=LINK"); told "next",
// it tells its frame to take its next step. With "&here=1" it sends "here" to the program every
// time it asks for a command.
const char* framedPage();
// A page that sends each of its texts to the program as soon as it runs, and once it has loaded
// clicks an anchor to each link, goes to a link and sends the top window to one
// ("/frame-sender?send=TEXT...&click=LINK...&go=LINK&top=LINK"), as a frame of another site would;
// each time the page around it says "next", it sends the top window to its next address
// ("&then=ADDRESS...").
const char* frameSenderPage();
// The chat service's contact page ("/msgrd?...&uin=...").
const char* chatPage();

}  // namespace qvweb
