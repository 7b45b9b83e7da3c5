// The login token in web addresses. Some pages of the maker's web application take the user's
// login token in their address; the token goes only into addresses of the maker's own hosts
// named in the settings ("web.siteHost", "web.appHost"), compared as scheme http or https and
// the whole host with its port. Any other address gets no token.
// The token itself comes from whoever keeps the logged-in user (the shell installs it at start-up).
// Message thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace token_address {

// The maker's hosts ("host" or "host:port") from the process's settings.
std::vector<juce::String> makerHosts();

// Whether the address is an http or https address of one of the hosts.
bool isMakerAddress(const juce::String& address, const std::vector<juce::String>& hosts = makerHosts());

// The address followed directly by the token, for a maker address; otherwise the address as it is.
juce::String appendToken(const juce::String& address, const std::string& token,
                         const std::vector<juce::String>& hosts = makerHosts());

// "#token#" replaced by the token in a maker address; in any other address, and for an empty
// token, by noToken.
juce::String fillTokenPlaceholder(const juce::String& address, const std::string& token,
                                  const std::vector<juce::String>& hosts = makerHosts(),
                                  const juce::String& noToken = {});

// The current user's login token; "" when nobody is logged in or no source is installed.
using TokenSource = std::function<std::string()>;
void setLoginTokenSource(TokenSource source);
std::string loginToken();

}  // namespace token_address
