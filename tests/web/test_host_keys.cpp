// The keys a browser host hands back to the program: the program's own keys with their modifiers
// and the characters of the keyboard search are read, every other text is no key.
#include "web/browser/host_keys.h"
#include "web_test_support.h"

namespace {

TEST(HostKeys, TheProgramsOwnKeysAreReadWithTheirModifiers) {
    using juce::KeyPress;
    using juce::ModifierKeys;
    // The accepted order of prefixes is ctrl, shift, alt: "ctrl+shift+alt+F11" is read here, while
    // "shift+ctrl+F5" is refused in the next test.
    const struct {
        const char* text;
        int keyCode;
        int modifiers;
    } cases[] = {
        {"Escape", KeyPress::escapeKey, 0},
        {"F1", KeyPress::F1Key, 0},
        {"F10", KeyPress::F10Key, 0},
        {"F12", KeyPress::F12Key, 0},
        {"ctrl+F5", KeyPress::F5Key, ModifierKeys::ctrlModifier},
        {"shift+Escape", KeyPress::escapeKey, ModifierKeys::shiftModifier},
        {"alt+F4", KeyPress::F4Key, ModifierKeys::altModifier},
        {"ctrl+shift+alt+F11", KeyPress::F11Key,
         ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier | ModifierKeys::altModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto key = host_keys::read(c.text);
        EXPECT_TRUE(key.isValid());
        EXPECT_EQ(key.getKeyCode(), c.keyCode);
        // The raw flags are compared whole, so a modifier too many fails as surely as a missing
        // one.
        EXPECT_EQ(key.getModifiers().getRawFlags(), c.modifiers);
    }
}

TEST(HostKeys, AnyOtherTextIsNoKey) {
    // Near misses mostly: F0 and F13 lie just outside F1 to F12, case and spaces count, and a
    // prefix may not repeat or stand alone. "Escape\nF1" shows that a good first line is not
    // enough. "q" is refused here although readCharacter takes it below.
    const char* cases[] = {
        "",            "junk+F5",      "F5 F6",         "F5+F6",     "F13",        "F0",    "F",
        "q",           "ctrl+q",       "Return",        "escape",    "f5",         "ESCAPE", "ctrl+",
        "+F5",         "shift+ctrl+F5", "ctrl+ctrl+F5", "command+F5", "ctrl + F5", " F5",   "F5 ",
        "#f1",         "F1x",          "Escape\nF1",
    };
    for (const auto* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_FALSE(host_keys::read(text).isValid());
    }
}

TEST(HostKeys, ACharacterIsReadAsTheKeyThatTypesItOnlyForOneLetterOrDigit) {
    for (const char* text : {"6", "0", "q", "Z"}) {
        SCOPED_TRACE(text);
        const auto key = host_keys::readCharacter(text);
        // "Z" keeps its case: text character and key code are both 'Z', and no shift flag is
        // added.
        EXPECT_EQ(key.getTextCharacter(), static_cast<juce::juce_wchar>(text[0]));
        EXPECT_EQ(key.getKeyCode(), text[0]);
        EXPECT_EQ(key.getModifiers().getRawFlags(), 0);
    }
    // "\xc3\xa9" is one accented letter in two UTF-8 bytes and "\xe9" is a lone byte above ASCII;
    // neither counts as a letter.
    for (const char* text : {"", "66", "q6", " ", "+", "#", "\n", "\xc3\xa9", "\xe9", "Escape", "F5"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_FALSE(host_keys::readCharacter(text).isValid());
    }
}

}  // namespace
