// The address of an embedded web page, filled in from its template. Placeholders, each replaced at
// every occurrence, in this order: "#stock#" the security in focus ("0" for none), "#mystocks#"
// the default watch list's codes joined with ",", "#token#" the login token ("0" for none, and in
// any address that is not the maker's, see frame/components/token_address.h), "#style#" the skin
// ("black", "white"). Codes go in percent-encoded, so no value changes where the address leads.
// Any thread.
#pragma once

#include <string>
#include <vector>

#include <juce_core/juce_core.h>

struct PageAddressValues {
    juce::String code;
    std::vector<juce::String> watchListCodes;
    std::string token;
    juce::String style;
    // The maker's hosts (token_address::makerHosts).
    std::vector<juce::String> makerHosts;
};

juce::String fillPageAddress(const juce::String& urlTemplate, const PageAddressValues& values);
// Whether the template's address holds the security in focus.
bool takesCode(const juce::String& urlTemplate);

// The values of the user logged in now: the login token, the skin shown and the maker's hosts
// (no security, no watch list). Message thread only.
PageAddressValues currentUserValues();

// The address with the user's token and skin added to its query (after "?", or "&" when it has
// one already) as the 资讯 menu's page addresses carry them, filled for the user logged in now:
// an address of any other host gets "0" for the token. Message thread only.
juce::String withCurrentUser(const juce::String& address);
