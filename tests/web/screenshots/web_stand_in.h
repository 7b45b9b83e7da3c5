// The web application stand-in as the programs that photograph the web pages drive it: a button
// queued for a page of a route, and what its pages reported seeing.
#pragma once

#include <juce_core/juce_core.h>

class WebStandIn {
public:
    explicit WebStandIn(juce::String siteAddress) : site(std::move(siteAddress)) {}

    // "http://host:port".
    const juce::String& address() const noexcept { return site; }

    // Queues the button for the next page of the route that asks; true once the stand-in took it.
    // Written on a socket of our own: the request and its body go out as one piece.
    bool press(const juce::String& route, const juce::String& button) const;
    // Holds every answer of a page (not of the mailboxes) for the milliseconds from now on; 0 ends
    // it. True once the stand-in took it.
    bool delayPages(int milliseconds) const;
    // How many times a page of the route, or of a route below it, reported the key (the stand-in
    // keeps every report).
    int count(const juce::String& route, const juce::String& key) const;
    // What the stand-in's pages reported, on standard error, for a step that did not come.
    void tell() const;

private:
    juce::String seen() const;
    // Posts the body to the path; false, said on standard error naming what, when not taken.
    bool postOrTell(const juce::String& path, const juce::String& body, const juce::String& what) const;

    const juce::String site;
};

// Posts the body to the path of a stand-in on loopback and gives back the answer's body; empty
// when the stand-in takes no connection or answers another status than 200. One request on a
// socket of our own, so that the request and its body go out as one piece.
juce::String postToStandIn(int port, const juce::String& path, const juce::String& body);
