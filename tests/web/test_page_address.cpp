// A web page's address from its template: the placeholders, and the login token only in the
// maker's addresses.
#include "web/page/page_address.h"
#include "web_test_support.h"

namespace {

TEST(PageAddress, PlaceholdersAreFilledInTheirOrder) {
    const std::vector<juce::String> makers{"127.0.0.1:18083"};
    const struct {
        const char* name;
        const char* address;
        const char* code;
        std::vector<juce::String> watchList;
        std::string token;
        const char* expected;
    } cases[] = {
        {"no placeholders", "http://127.0.0.1:18083/#/news", "SH600000", {"SZ000001"}, "T",
         "http://127.0.0.1:18083/#/news"},
        {"every placeholder, each at every place",
         "http://127.0.0.1:18083/#/f10/#stock#/#stock#?codes=#mystocks#&token=#token#&style=#style#&s=#style#",
         "SH600000", {"SZ000001", "B$991001"}, "T",
         "http://127.0.0.1:18083/#/f10/SH600000/SH600000?codes=SZ000001,B$991001&token=T&style=white&s=white"},
        {"no security in focus and no token", "http://127.0.0.1:18083/#/f10/#stock#?token=#token#", "", {}, "",
         "http://127.0.0.1:18083/#/f10/0?token=0"},
        {"an empty watch list", "http://127.0.0.1:18083/?codes=#mystocks#", "", {}, "T", "http://127.0.0.1:18083/?codes="},
        {"no token for another host", "http://evil.test/#/x?token=#token#", "", {}, "T", "http://evil.test/#/x?token=0"},
        {"no token for another port", "http://127.0.0.1:18084/?token=#token#", "", {}, "T",
         "http://127.0.0.1:18084/?token=0"},
        {"a code cannot steer the address", "http://127.0.0.1:18083/#/f10/#stock#?t=#token#", "X#token#?a=b&c", {},
         "T", "http://127.0.0.1:18083/#/f10/X%23token%23%3Fa%3Db%26c?t=T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageAddressValues values{juce::String::fromUTF8(c.code), c.watchList, c.token, "white", makers};
        EXPECT_EQ(fillPageAddress(juce::String::fromUTF8(c.address), values), juce::String::fromUTF8(c.expected));
    }
}

}  // namespace
