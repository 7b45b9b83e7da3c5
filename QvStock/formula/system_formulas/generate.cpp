// qv_system_formulas: compiles the system formula definitions and writes "sysFormula.dat".
//   qv_system_formulas --definitions system_formulas.txt --settings settings.json --out FILE
// The file constant is the setting "formula.fileConstant". Exits with 1, writing nothing,
// when a definition is malformed or a formula does not compile.
#include "definitions.h"
#include "system_file.h"

#include "archive.h"
#include "platform/settings.h"
#include "store_files.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace {

constexpr const char* kUsage = "usage: qv_system_formulas --definitions FILE --settings FILE --out FILE\n";

std::uint32_t fileConstant(const std::filesystem::path& settingsFile) {
    platform::Settings settings;
    std::string error;
    if (!settings.load(settingsFile, &error)) throw std::runtime_error(error);
    const std::string text = settings.getString("formula.fileConstant");
    std::size_t used = 0;
    // An empty text skips the conversion, so it gets the message below. Text that does not start
    // with a number makes stoull throw, which main reports as well.
    const unsigned long long value = text.empty() ? 0 : std::stoull(text, &used, 0);
    // "0x10" is used up whole and gives 16; "16k" stops after two characters and is refused.
    if (text.empty() || used != text.size() || value > UINT32_MAX)
        throw std::runtime_error(settingsFile.string() + ": formula.fileConstant is missing or not a 32-bit number");
    return static_cast<std::uint32_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    // Seven arguments are the program name and three pairs. Three distinct keys that include the
    // required names leave no room for a repeated or unknown option, while their order stays free.
    if (argc != 7 || options.size() != 3 || !options.count("--definitions") || !options.count("--settings") ||
        !options.count("--out")) {
        std::cerr << kUsage;
        // Wrong usage exits with 2, a failed run with 1.
        return 2;
    }
    try {
        std::string text, error;
        if (formula::readWholeFile(options["--definitions"], text, error) != formula::FileStatus::ok)
            throw std::runtime_error(error);
        const auto definitions = formula::system_formulas::parseDefinitions(text);
        formula::system_formulas::SystemFile file(fileConstant(options["--settings"]));
        // Each definition must compile before the output is touched; an exception here leaves
        // through the handler without reaching replaceFile.
        for (const auto& definition : definitions) file.add(definition);
        if (!formula::replaceFile(options["--out"], file.bytes(), error)) throw std::runtime_error(error);
        std::cout << "qv_system_formulas: " << definitions.size() << " formulas written to " << options["--out"] << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "qv_system_formulas: " << options["--definitions"] << ": " << e.what() << "\n";
        return 1;
    }
}
