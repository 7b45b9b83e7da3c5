// The pages of the web application stand-in, as HTML texts.
#pragma once

namespace qvweb {

// The application: one page for every route; see README.md for what it shows and its buttons.
const char* appPage();
// The news page that shows another address ("/soft_news/info2.html?url=...").
const char* wrapPage();
// The chat service's contact page ("/msgrd?...&uin=...").
const char* chatPage();

}  // namespace qvweb
