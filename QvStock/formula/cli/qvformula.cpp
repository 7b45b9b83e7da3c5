// qvformula: runs one formula over bars from a CSV file and prints its output lines as CSV.
//   qvformula --bars BARS.csv --source FORMULA.txt [--kind indicator|selector|trader]
//             [--param NAME=VALUE]...
#include "bars_csv.h"
#include "formula_job.h"

#include "formula/errors.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* kUsage =
    "usage: qvformula --bars BARS.csv --source FORMULA.txt [--kind indicator|selector|trader] "
    "[--param NAME=VALUE]...\n";

struct Options {
    std::string barsPath;
    std::string sourcePath;
    // Used when --kind is absent. Empty paths, in contrast, mean not given, and parseOptions
    // refuses them.
    std::int32_t type = formula::kIndicatorType;
    std::vector<std::pair<std::string, double>> params;
};

// A separate type lets main answer a wrong command line with the usage text and status 2, and
// other failures with status 1.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::int32_t kindFromName(const std::string& name) {
    if (name == "indicator") return formula::kIndicatorType;
    if (name == "selector") return formula::kSelectorType;
    if (name == "trader") return formula::kTraderType;
    throw UsageError("unknown kind \"" + name + "\"");
}

std::pair<std::string, double> paramFromText(const std::string& text) {
    // The first '=' splits the text: "N=5" gives N and 5, while "A=B=3" fails because "B=3" is not
    // a number. An '=' at position 0 means an empty name.
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("--param needs NAME=VALUE, got \"" + text + "\"");
    try {
        std::size_t used = 0;
        const std::string value = text.substr(eq + 1);
        const double v = std::stod(value, &used);
        // The whole value must be consumed; a partial number such as "5x" falls through to the
        // error below, as does a stod exception.
        if (used == value.size()) return {text.substr(0, eq), v};
    } catch (const std::exception&) {
    }
    throw UsageError("--param " + text + ": the value is not a number");
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so arguments are read in pairs. This test comes before the
        // name is recognised, so a lone unknown option at the end is reported as needing a value.
        if (i + 1 >= argc) throw UsageError(arg + " needs a value");
        // The index moves past the value here, and the loop then moves to the next option. A
        // repeated path or kind replaces the earlier one, while --param accumulates.
        const std::string value = argv[++i];
        if (arg == "--bars")
            o.barsPath = value;
        else if (arg == "--source")
            o.sourcePath = value;
        else if (arg == "--kind")
            o.type = kindFromName(value);
        else if (arg == "--param")
            o.params.push_back(paramFromText(value));
        else
            throw UsageError("unknown option " + arg);
    }
    if (o.barsPath.empty() || o.sourcePath.empty()) throw UsageError("--bars and --source are required");
    return o;
}

std::ifstream openInput(const std::string& path) {
    // Not the stored-file read: a tool reads what its command line names, a pipe included.
    std::ifstream in(path, std::ios::binary);
    // Opening does not throw by itself, so the stream's state is turned into an error that names
    // the path.
    if (!in) throw std::runtime_error("cannot open " + path);
    return in;
}

void printCsv(const std::vector<formula::JobOutput>& outputs, int barCount) {
    std::string out = "bar";
    for (const formula::JobOutput& o : outputs) out += "," + o.name;
    out += "\n";
    char number[64];
    for (int i = 0; i < barCount; ++i) {
        out += std::to_string(i);
        for (const formula::JobOutput& o : outputs) {
            out += ",";
            const double v = o.data->valueAt(i);
            // The comma is already written, so a missing value leaves an empty field and later
            // columns stay aligned.
            if (v == formula::kMissing) continue;
            std::snprintf(number, sizeof number, "%.6f", v);
            out += number;
        }
        out += "\n";
        // Text is gathered and written once it passes 1 MiB, which spares a stream call per number
        // without holding the whole table. The remainder goes out after the loop.
        if (out.size() > (1 << 20)) {
            std::cout << out;
            out.clear();
        }
    }
    std::cout << out;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        std::ifstream barsFile = openInput(options.barsPath);
        // The bars are parsed before the formula file is opened, so a fault in them is reported
        // first.
        BarSequence bars = formula::readBarsCsv(barsFile);
        std::ifstream sourceFile = openInput(options.sourcePath);
        std::stringstream source;
        // An empty file inserts nothing and sets the stream's failbit, but str() still returns the
        // empty text for the compiler to judge.
        source << sourceFile.rdbuf();

        formula::CompileFailure failure;
        const auto compiled = formula::compileFormulaText(source.str(), options.type, options.params, failure);
        if (!compiled) {
            std::cerr << "error " << failure.code << " at line " << failure.line << ", column " << failure.column
                      << ": " << failure.text << "\n";
            return 1;
        }
        // The count and the period must be taken before bars is moved into the job, because its
        // contents cannot be relied on afterwards.
        const int barCount = static_cast<int>(bars.size());
        const int period = formula::periodOfBars(bars);
        formula::FormulaJob job(std::move(bars), period);
        std::vector<formula::JobOutput> outputs;
        int runError = 0;
        if (!job.run(compiled, outputs, runError)) {
            std::cerr << "run error " << runError << ": " << formula::formulaErrorText(runError) << "\n";
            return 1;
        }
        printCsv(outputs, barCount);
        return 0;
    } catch (const UsageError& e) {
        // This handler has to precede the one for std::exception, from which UsageError derives;
        // otherwise the usage text and status 2 would not be reached.
        std::cerr << "qvformula: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "qvformula: " << e.what() << "\n";
        return 1;
    }
}
