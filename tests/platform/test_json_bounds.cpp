/*
 * Checks that JSON text is measured against a byte limit and a nesting limit before it is parsed,
 * and that the tree readers apply such limits too. The first two tests call the check directly, on
 * small tables and then on the limits used for messages and files. The last goes through real
 * files in a temporary folder, where a refusal has to name the file and leave the caller's tree as
 * it was.
 */
#include "platform/json_bounds.h"
#include "platform/json_tree.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::json {
namespace {

constexpr Bounds kSmall{64, 3};

// Builds depth opening characters followed by as many closing ones, so nested(2) gives "[[]]". A
// negative depth would become a huge size in the cast, so pass zero or more.
std::string nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonBounds, RefusesOnlyTextsDeeperOrLargerThanTheBounds) {
    struct Case {
        const char* name;
        std::string text;
        bool within;
        const char* errorHas;
    };
    // Depth counts brackets and braces together, and bytes count from 0: in the third case the
    // openers at 0, 6 and 7 use up the three levels, so the one at 13 is refused. The quote cases
    // go wrong if a string is taken to end too early or too late.
    const Case cases[] = {
        {"flat object", R"({"a": 1, "b": [1, 2]})", true, ""},
        {"at the depth", R"({"a": [{"b": 1}]})", true, ""},
        {"one level too deep", R"({"a": [{"b": [1]}]})", false, "deeper than 3 levels at byte 13"},
        {"brackets in a string", R"({"a": "[[[[{{{{"})", true, ""},
        {"brackets in a single-quoted string", R"(['[[[[', 1])", true, ""},
        {"escaped quote keeps the string open", R"(["\"[[[[", 1])", true, ""},
        {"escaped backslash ends the string", R"(["\\", [[[1]]]])", false, "deeper than 3"},
        {"the other quote inside a string", R"(["it's", [[1]]])", true, ""},
        {"closing brackets inside a string do not lower the depth", R"([[["]]]]]", [1]]]])", false, "deeper than 3"},
        {"too large", std::string(65, ' '), false, "65 bytes is larger than the 64 bytes allowed"},
        {"empty", "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(withinBounds(c.text, kSmall, &error), c.within);
        // An empty errorHas is found in any text, so accepted cases rest on the result alone.
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
}

// The texts that overflowed the parsers' stacks: refused at once, whatever their size.
TEST(JsonBounds, RefusesTheTextsThatOverflowedTheParsers) {
    std::string error;
    EXPECT_FALSE(withinBounds(std::string(65000, '['), platform::json::kMessageBounds, &error));
    // Bytes 0 to 63 open the 64 allowed levels; byte 64 opens the 65th.
    EXPECT_NE(error.find("deeper than 64 levels at byte 64"), std::string::npos) << error;
    EXPECT_TRUE(withinBounds(nested(64, '{', '}'), platform::json::kFileBounds));
    EXPECT_FALSE(withinBounds(nested(65, '{', '}'), platform::json::kFileBounds));
}

TEST(JsonTree, ReadsFilesAndTextsWithinTheBoundsAndNamesWhatItRefuses) {
    qvtest::TempDir dir;
    const auto good = dir.path() / "good.json";
    const auto deep = dir.path() / "deep.json";
    const auto broken = dir.path() / "broken.json";
    qvtest::writeFile(good, R"({"gateway": {"host": "127.0.0.1", "port": 18080}})");
    qvtest::writeFile(deep, R"({"a": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    qvtest::writeFile(broken, "{\n\"a\": \n");
    struct Case {
        std::filesystem::path file;
        bool read;
        std::string errorHas;
    };
    const Case cases[] = {
        {good, true, ""},
        {deep, false, deep.string() + ": JSON nested deeper than 64 levels"},
        {broken, false, broken.string() + ": line 3"},
        {dir.path() / "absent.json", false, (dir.path() / "absent.json").string() + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        boost::property_tree::ptree tree;
        // This marker shows afterwards whether a refused read touched the tree.
        tree.put("kept", "yes");
        std::string error;
        EXPECT_EQ(platform::json::readTreeFile(c.file, tree, &error), c.read);
        // Searching backwards from position 0 matches only at the start, so the message must begin
        // with the file's path.
        EXPECT_EQ(error.rfind(c.errorHas, 0), 0u) << error;
        if (c.read) {
            EXPECT_EQ(tree.get<int>("gateway.port"), 18080);
        } else {
            EXPECT_EQ(tree.get<std::string>("kept"), "yes") << "a refused read leaves the tree alone";
        }
    }
    // The good file is only two levels deep, so just the 16-byte limit can refuse it.
    const Bounds tiny{16, 8};
    std::string error;
    boost::property_tree::ptree tree;
    EXPECT_FALSE(platform::json::readTreeFile(good, tree, &error, tiny));
    EXPECT_NE(error.find("more than the 16 bytes allowed"), std::string::npos) << error;
    EXPECT_TRUE(platform::json::readTreeText(R"({"a": [1, 2]})", tree));
    EXPECT_EQ(tree.get_child("a").size(), 2u);
}

}  // namespace
}  // namespace platform::json
