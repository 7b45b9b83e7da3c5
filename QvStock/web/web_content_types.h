// The content types of the web pages: the embedded web page (component_names::webPages,
// Web_Component), a web page in the sense of ContentType (its address and title come from its
// "url" or the page request, and the router's broadcasts to web pages reach it), and the
// algorithm window ("QvAlgorithm"), which is set up at start-up and which no page creates.
// Registered once by the shell at start-up. Message thread only.
#pragma once

void registerWebContentTypes();
