#pragma once

// The benchmarks' command lines: options that each take one value ("--runs 5"), and lists of numbers.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tarvel::bench {

class CommandLine {
public:
    // `usageLine` is the program's usage, "usage: NAME ..." without a line end.
    explicit CommandLine(const char* usageLine) : usageLine_(usageLine) {}

    // Says what is wrong, then the usage, on standard error, and ends the program with status 2.
    [[noreturn]] void usage(const std::string& problem) const
    {
        std::fprintf(stderr, "%s\n%s\n", problem.c_str(), usageLine_);
        std::exit(2);
    }

    // Gives `take` each option with its value, in order; `take` answers whether it knows the option.
    // "--help" prints the usage and ends the program; an unknown option or one without its value ends it
    // with the usage.
    using Take = std::function<bool(const std::string& option, const std::string& value)>;
    void parse(int argc, char** argv, const Take& take) const
    {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--help" || option == "-h") {
                std::printf("%s\n", usageLine_);
                std::exit(0);
            }
            if (i + 1 >= argc)
                usage("missing value after " + option);
            if (!take(option, argv[++i]))
                usage("unknown option " + option);
        }
    }

private:
    const char* usageLine_;
};

// The line compare-ffmpeg reads the export's own time from: from its start to its movie.
inline void printExportTime(double seconds)
{
    std::printf("The export took %.3f s\n", seconds);
}

// The finite numbers `text` holds between separators; none when any part is something else.
inline std::optional<std::vector<double>> numbers(const std::string& text, char separator)
{
    std::vector<double> values;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        char* end = nullptr;
        double value = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || !std::isfinite(value))
            return std::nullopt;
        values.push_back(value);
    }
    return values;
}

} // namespace tarvel::bench
