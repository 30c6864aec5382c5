#pragma once
// The command-line reading the solver's benchmarks share.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// The value after the option at argv[i], moving i onto it; an option given
// last without its value ends the benchmark with status 2.
inline const char* OptionValue(int& i, int argc, char** argv) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
    }
    return argv[++i];
}

// The whole command as typed, printed with the figures it made.
inline std::string CommandLine(int argc, char** argv) {
    std::string command = argv[0];
    for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
    return command;
}

}  // namespace bench
