// Running a program from a test as a user runs it: whether a tool is installed, and a
// shell command's output and exit status.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace TestSupport {

inline bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output of `command` (add " 2>&1" for standard error too). `exitCode` is the
// command's exit code, -1 when it could not be run or did not exit.
inline std::string RunShell(const std::string& command, int& exitCode) {
    std::string output;
    exitCode = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    return output;
}

}  // namespace TestSupport
