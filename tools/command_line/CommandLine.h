#pragma once
// What every program of the content kit does with its command line: "--help" (or "-h") prints
// the usage to stdout and ends with 0; a bad command line prints what is wrong and the usage to
// stderr and ends with 2; any other failure prints "program: message" and ends with 1, and so does
// standard output that could not be written ("program: cannot write the output: <reason>").

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// Thrown for a command line the program cannot run: the message says what is wrong with it.
class xUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `body` with the arguments after the program name and returns the exit status for main.
int RunCommandLine(const char* program, const char* usage, int argc, char** argv,
                   const std::function<int(const std::vector<std::string>& args)>& body);

// The value of an option: the argument after args[at], which moves `at` past it.
const std::string& OptionValue(const std::vector<std::string>& args, std::size_t& at);

// The whole text as a number: "--volume" and "x" give "--volume needs a number, not \"x\"".
double ParseNumber(const std::string& option, const std::string& text);
// The whole text as a count from 0 to 2^32 - 1.
std::uint32_t ParseCount(const std::string& option, const std::string& text);
// The whole text as a whole number within the range: "--size", "0", 1 and 256 give "--size needs a
// whole number from 1 to 256, not \"0\"".
int ParseWholeNumber(const std::string& option, const std::string& text, int lowest, int highest);

}  // namespace tools
