#include "frame/pages/page_files.h"

#include "frame/pages/built_in_pages.h"
#include "frame/pages/layout_text.h"
#include "look/settings/damaged_files.h"
#include "look/settings/stored_text.h"
#include "platform/json_bounds.h"
#include "look/settings/safe_file_name.h"
#include "look/text/utf8.h"

namespace page_files {

bool isPageName(const juce::String& pageName) { return isPlainFileName(pageName); }

juce::File layoutFile(const juce::String& pageName) {
    if (!isPageName(pageName))
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile(kFolderName).getChildFile(pageName);
}

namespace {

// The page's built-in layout; void for a page without one.
juce::var builtInLayout(const juce::String& pageName) {
    const char* text = built_in_pages::layoutText(pageName);
    return text != nullptr ? juce::JSON::parse(utf8(text)) : juce::var();
}

}  // namespace

juce::var readLayout(const juce::String& pageName) {
    const auto file = layoutFile(pageName);
    if (file == juce::File())
        return {};
    // Anything else in the file's place (a folder, a FIFO, a device) is refused by the read and
    // set aside with the reason, as a damaged file is.
    if (!file.exists())
        return builtInLayout(pageName);
    juce::String text;
    juce::var layout;
    auto outcome = stored_text::read(file, platform::json::kFileBounds.maxBytes, text);
    if (outcome.wasOk())
        outcome = layout_text::parse(text, layout);
    if (outcome.failed()) {
        damaged_files::setAside(file, outcome.getErrorMessage());
        return builtInLayout(pageName);
    }
    return layout;
}

}  // namespace page_files
