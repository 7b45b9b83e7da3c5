#include "web_stand_in.h"

#include <iostream>
#include <optional>

namespace {

constexpr int kTimeoutMs = 5000;

// An answer of 200 without a body gives an empty string, which is still a success and differs from
// nullopt.
std::optional<juce::String> post(const juce::String& host, int port, const juce::String& path, const juce::String& body) {
    juce::StreamingSocket socket;
    if (!socket.connect(host, port, kTimeoutMs))
        return std::nullopt;
    const auto bytes = body.toStdString();
    // Content-Length counts UTF-8 bytes, not characters: "公告" is 2 characters but 6 bytes.
    const auto request = "POST " + path.toStdString() + " HTTP/1.1\r\nHost: " + host.toStdString() +
                         "\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\nConnection: close\r\n\r\n" +
                         bytes;
    if (socket.write(request.data(), static_cast<int>(request.size())) != static_cast<int>(request.size()))
        return std::nullopt;
    juce::MemoryBlock answer;
    char chunk[1024];
    // The answer's own length is not read: "Connection: close" makes the peer's closing mark the
    // end. The timeout applies to each wait, not to the whole answer.
    while (socket.waitUntilReady(true, kTimeoutMs) == 1) {
        const int got = socket.read(chunk, sizeof(chunk), false);
        if (got <= 0)
            break;
        answer.append(chunk, static_cast<size_t>(got));
    }
    const auto text = answer.toString();
    if (!text.startsWith("HTTP/1.1 200") && !text.startsWith("HTTP/1.0 200"))
        return std::nullopt;
    return text.fromFirstOccurrenceOf("\r\n\r\n", false, false);
}

}  // namespace

bool WebStandIn::press(const juce::String& route, const juce::String& button) const {
    return postOrTell("/drive", route + "\n" + button, "the button " + button);
}

bool WebStandIn::delayPages(int milliseconds) const {
    return postOrTell("/slow", juce::String(milliseconds), "the delay");
}

bool WebStandIn::postOrTell(const juce::String& path, const juce::String& body, const juce::String& what) const {
    const juce::URL address(site);
    if (!post(address.getDomain(), address.getPort(), path, body)) {
        std::cerr << "the web stand-in did not take " << what << "\n";
        return false;
    }
    return true;
}

juce::String WebStandIn::seen() const {
    const auto stream = juce::URL(site + "/seen").createInputStream(
        juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs(kTimeoutMs));
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}

// A failed fetch parses to no array and so counts 0, the same as no reports. The added slash keeps
// whole path segments: "/news" matches "/news/stock" but not "/newsletter".
int WebStandIn::count(const juce::String& route, const juce::String& key) const {
    int found = 0;
    const auto reports = juce::JSON::parse(seen());
    if (const auto* entries = reports.getArray())
        for (const auto& entry : *entries)
            if (const auto reported = entry["route"].toString();
                (reported == route || reported.startsWith(route.trimCharactersAtEnd("/") + "/")) &&
                entry["key"].toString() == key)
                ++found;
    return found;
}

void WebStandIn::tell() const {
    const auto reports = seen();
    std::cerr << "the stand-in's pages reported: " << (reports.isNotEmpty() ? reports : juce::String("(no answer)"))
              << "\n";
}

juce::String postToStandIn(int port, const juce::String& path, const juce::String& body) {
    return post("127.0.0.1", port, path, body).value_or(juce::String());
}
