#include "command_line/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace tools {

int RunCommandLine(const char* program, const char* usage, int argc, char** argv,
                   const std::function<int(const std::vector<std::string>& args)>& body)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    try {
        return body(args);
    } catch (const xUsage& error) {
        std::fprintf(stderr, "%s: %s\n%s", program, error.what(), usage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 1;
    }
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

}  // namespace tools
