#pragma once
// Runs the game program over a command line and reads its answers, one JSON
// value a line, as a script's caller would.
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<nlohmann::json> RunProgram(const std::string& command, int* exitCode = nullptr) {
    FILE* p = popen(command.c_str(), "r");
    std::vector<nlohmann::json> out;
    char buf[1 << 16];
    std::string line;
    while (p && fgets(buf, sizeof buf, p)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            out.push_back(nlohmann::json::parse(line));
            line.clear();
        }
    }
    const int rc = p ? pclose(p) : -1;
    if (exitCode) *exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

}  // namespace testsupport
