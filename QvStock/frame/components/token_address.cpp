/*
 * Decides whether a web address may carry the login token and puts it in, either at the end or in
 * place of a marker. Both ways go through the same host check, which compares the address's host
 * and port with the hosts from the settings. The token itself is fetched separately from an
 * installed source.
 */
#include "frame/components/token_address.h"

#include "platform/settings.h"
#include "look/text/utf8.h"

namespace token_address {

namespace {

constexpr const char* kPlaceholder = "#token#";

// The host and port of an http or https address; empty for any other address, and for one that
// names a user ("user@host"), which could pass a maker host off as a user name.
juce::String authorityOf(const juce::String& address) {
    const auto lower = address.trim().toLowerCase();
    juce::String rest;
    if (lower.startsWith("http://"))
        rest = address.trim().substring(7);
    else if (lower.startsWith("https://"))
        rest = address.trim().substring(8);
    else
        return {};
    // The host part ends at the first of these characters, or with the address: "Host:8080/a?b"
    // leaves "Host:8080", lowered on return.
    const int end = rest.indexOfAnyOf("/?#\\");
    const auto authority = end < 0 ? rest : rest.substring(0, end);
    if (authority.containsChar('@'))
        return {};
    return authority.toLowerCase();
}

}  // namespace

std::vector<juce::String> makerHosts() {
    std::vector<juce::String> hosts;
    for (const char* key : {"web.siteHost", "web.appHost"}) {
        const auto host = platform::Settings::current().getString(key);
        if (!host.empty())
            hosts.push_back(utf8(host.c_str()));
    }
    return hosts;
}

bool isMakerAddress(const juce::String& address, const std::vector<juce::String>& hosts) {
    const auto authority = authorityOf(address);
    if (authority.isEmpty())
        return false;
    for (const auto& host : hosts)
        if (host.isNotEmpty() && authority == host.trim().toLowerCase())
            return true;
    return false;
}

juce::String appendToken(const juce::String& address, const std::string& token, const std::vector<juce::String>& hosts) {
    if (!isMakerAddress(address, hosts))
        return address;
    // No separator is added, so the address must already end where the token belongs, for example
    // in "?t=".
    return address + utf8(token.c_str());
}

juce::String fillTokenPlaceholder(const juce::String& address, const std::string& token,
                                  const std::vector<juce::String>& hosts, const juce::String& noToken) {
    if (!address.contains(kPlaceholder))
        return address;
    // The marker is replaced in either case, at every place it occurs, so it never stays in the
    // result; only the replacement depends on this test.
    const bool tokenGoes = !token.empty() && isMakerAddress(address, hosts);
    return address.replace(kPlaceholder, tokenGoes ? utf8(token.c_str()) : noToken);
}

namespace {

TokenSource& tokenSource() {
    static TokenSource source;
    return source;
}

}  // namespace

void setLoginTokenSource(TokenSource source) { tokenSource() = std::move(source); }

// Asks the source anew on each call and keeps no copy, so a changed login shows at once.
std::string loginToken() { return tokenSource() ? tokenSource()() : std::string(); }

}  // namespace token_address
