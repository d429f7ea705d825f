#pragma once
// Runs a program of the content kit as its users do, through the shell.

#include <string>

namespace testsupport {

struct ProgramResult {
    int status;          // as the shell reports it: 128 + n for a program ended by signal n (an abort)
    std::string output;  // stdout and stderr together
};

// `commandLine` is given to /bin/sh as it is; environment settings may lead it.
ProgramResult RunProgram(const std::string& commandLine);

}  // namespace testsupport
