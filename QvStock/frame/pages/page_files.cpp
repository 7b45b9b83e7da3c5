#include "frame/pages/page_files.h"

#include "look/settings/damaged_files.h"
#include "look/settings/json_reader.h"
#include "look/settings/safe_file_name.h"

namespace page_files {

bool isPageName(const juce::String& pageName) { return isPlainFileName(pageName); }

juce::File layoutFile(const juce::String& pageName) {
    if (!isPageName(pageName))
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile(kFolderName).getChildFile(pageName);
}

juce::var readLayout(const juce::String& pageName) {
    const auto file = layoutFile(pageName);
    if (file == juce::File() || !file.existsAsFile())
        return {};
    juce::var layout;
    const auto outcome = json_reader::parseFile(file, layout);
    if (outcome.failed()) {
        damaged_files::setAside(file, outcome.getErrorMessage());
        return {};
    }
    return layout;
}

}  // namespace page_files
