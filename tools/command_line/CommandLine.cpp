#include "command_line/CommandLine.h"

#include <signal.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace tools {

namespace {

int Run(const char* program, const char* usage, const std::vector<std::string>& args,
        const std::function<int(const std::vector<std::string>& args)>& body)
{
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    // What was printed before a failure comes before its message where the two meet (a listing cut
    // short by a bad record, then the loader's message).
    try {
        return body(args);
    } catch (const xUsage& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n%s", program, error.what(), usage);
        return 2;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 1;
    }
}

// Standard output is flushed and closed here, where a failure can still be told (a full disk, a
// reader gone), rather than at exit, where it would pass unseen.
int CloseOutput(const char* program, int status)
{
    const bool failed = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) == 0 && !failed)
        return status;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program,
                 errno != 0 ? std::strerror(errno) : "a write failed");
    return status != 0 ? status : 1;
}

}  // namespace

int RunCommandLine(const char* program, const char* usage, int argc, char** argv,
                   const std::function<int(const std::vector<std::string>& args)>& body)
{
    // A write past a file size limit (ulimit -f) then fails as a full disk does, and is reported,
    // rather than ending the program.
    ::signal(SIGXFSZ, SIG_IGN);
    return CloseOutput(program, Run(program, usage, std::vector<std::string>(argv + 1, argv + argc), body));
}

const std::string& OptionValue(const std::vector<std::string>& args, std::size_t& at)
{
    if (at + 1 >= args.size())
        throw xUsage(args[at] + " needs a value");
    return args[++at];
}

double ParseNumber(const std::string& option, const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw xUsage(option + " needs a number, not \"" + text + "\"");
    return value;
}

std::uint32_t ParseCount(const std::string& option, const std::string& text)
{
    const std::string problem = option + " needs a whole number from 0 to 4294967295, not \"" + text + "\"";
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw xUsage(problem);
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        throw xUsage(problem);
    return static_cast<std::uint32_t>(value);
}

int ParseWholeNumber(const std::string& option, const std::string& text, int lowest, int highest)
{
    const double value = ParseNumber(option, text);
    // The range first: only a value in an int's range may be converted to one.
    if (value < lowest || value > highest || value != static_cast<int>(value))
        throw xUsage(option + " needs a whole number from " + std::to_string(lowest) + " to " +
                     std::to_string(highest) + ", not \"" + text + "\"");
    return static_cast<int>(value);
}

}  // namespace tools
