/*
 * Turns a template into an address by replacing placeholders one after another in a working copy;
 * withCurrentUser takes the same path, first appending token and style placeholders to the
 * address.
 */
#include "web/page/page_address.h"

#include "frame/components/token_address.h"
#include "web/page_style.h"
#include "web/url_text.h"

namespace {

// Codes keep their "$" (block codes "B$..."); nothing else of them is left to the address.
constexpr const char* kCodeCharacters = "$";

}  // namespace

bool takesCode(const juce::String& urlTemplate) { return urlTemplate.contains("#stock#"); }

juce::String fillPageAddress(const juce::String& urlTemplate, const PageAddressValues& values) {
    auto address = urlTemplate;
    if (takesCode(address))
        address = address.replace("#stock#", values.code.isEmpty() ? juce::String("0")
                                                                    : url_text::percentEncode(values.code, kCodeCharacters));
    if (address.contains("#mystocks#")) {
        juce::StringArray codes;
        // Each code is encoded before the join, so the commas between codes stay plain separators.
        // An empty list leaves nothing where the placeholder stood, not "0".
        for (const auto& code : values.watchListCodes)
            codes.add(url_text::percentEncode(code, kCodeCharacters));
        address = address.replace("#mystocks#", codes.joinIntoString(","));
    }
    address = token_address::fillTokenPlaceholder(address, values.token, values.makerHosts, "0");
    return address.replace("#style#", values.style);
}

PageAddressValues currentUserValues() {
    PageAddressValues values;
    values.token = token_address::loginToken();
    values.style = currentStyleName();
    values.makerHosts = token_address::makerHosts();
    return values;
}

juce::String withCurrentUser(const juce::String& address) {
    const auto query = juce::String(address.contains("?") ? "&" : "?") + "token=#token#&style=#style#";
    // The whole address is filled, not just the added query: "a?id=1" gains
    // "&token=...&style=...", and a "#stock#" already in it becomes "0", as these values carry no
    // code.
    return fillPageAddress(address + query, currentUserValues());
}
