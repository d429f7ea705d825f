#pragma once
// Runs a program of the content kit as its users do, through the shell.

#include <string>

namespace testsupport {

struct ProgramResult {
    int status;          // as the shell reports it: 128 + n for a program ended by signal n (an abort)
    std::string output;  // stdout and stderr together
};

// `commandLine` is given to /bin/sh as it is, started as a terminal's shell is, with SIGPIPE at its
// default action; environment settings may lead it. A program that ends by a signal leaves the
// signal and its stack in the output, named as far as the programs' symbols go: in a build without
// sanitizers the programs run with the crash report (support/crash_report) for it, and in a
// sanitized one give them kProgramSanitizerOptions.
ProgramResult RunProgram(const std::string& commandLine);

// The sanitizer options for a program a test runs: no leak check (the OpenGL driver keeps memory
// to the end of the process), and the report with the stack on an abort, as on a fault.
inline constexpr char kProgramSanitizerOptions[] = "ASAN_OPTIONS=detect_leaks=0:handle_abort=1";

}  // namespace testsupport
