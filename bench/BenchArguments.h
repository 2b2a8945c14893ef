#pragma once

// The benchmarks' command lines: options that each take one value ("--runs 5").

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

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

} // namespace tarvel::bench
