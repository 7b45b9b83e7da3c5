// The page layouts the program ships: every web page they place on one of the maker's hosts (as
// the shipped settings name them) carries the login token in its address, the detail panel's 资讯
// tab included.
#include <functional>

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "qv_build_paths.h"
#include "frame/components/token_address.h"

namespace {

const juce::File dataFolder{QV_DATA_FOLDER};

std::vector<juce::String> shippedMakerHosts() {
    const auto settings = juce::JSON::parse(dataFolder.getChildFile("settings.json"));
    const auto web = settings.getProperty("web", {});
    return {web.getProperty("siteHost", {}).toString(), web.getProperty("appHost", {}).toString()};
}

// Every "url" of the layout, at any depth.
void collectAddresses(const juce::var& node, juce::StringArray& out) {
    if (const auto* array = node.getArray()) {
        for (const auto& element : *array)
            collectAddresses(element, out);
    } else if (auto* object = node.getDynamicObject()) {
        for (const auto& property : object->getProperties()) {
            if (property.name.toString() == "url")
                out.add(property.value.toString());
            collectAddresses(property.value, out);
        }
    }
}

TEST(ShippedPageAddresses, EveryMakerPageTakesTheLoginToken) {
    const auto hosts = shippedMakerHosts();
    ASSERT_TRUE(hosts.front().isNotEmpty()) << "the shipped settings name the maker's web host";
    int makerPages = 0;
    for (const auto& file : dataFolder.getChildFile("Page").findChildFiles(juce::File::findFiles, false, "*.json")) {
        juce::StringArray addresses;
        collectAddresses(juce::JSON::parse(file), addresses);
        for (const auto& address : addresses) {
            if (!token_address::isMakerAddress(address, hosts))
                continue;
            ++makerPages;
            EXPECT_TRUE(address.contains("#token#")) << file.getFileName() << ": " << address;
        }
    }
    EXPECT_GT(makerPages, 0) << "the layouts place pages of the maker's hosts";
}

}  // namespace
