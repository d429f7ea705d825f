#include "support/stack_names.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

struct unnamed_frame {
    std::size_t line;
    std::string module;
    unsigned long long offset;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// addr2line's function names for the offsets, in their order.
std::vector<std::string> function_names(const std::string& module, const std::vector<unsigned long long>& offsets)
{
    std::string command = "addr2line -f -C -e '" + module + "'";
    for (const unsigned long long offset : offsets) {
        char hex[24];
        std::snprintf(hex, sizeof hex, " 0x%llx", offset);
        command += hex;
    }
    std::vector<std::string> names;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return names;
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    ::pclose(pipe);
    // Two lines an address: the function, then its file and line ("??:?" without debug information).
    const std::vector<std::string> lines = lines_of(text);
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        names.push_back(lines[i]);
    return names;
}

// The program and the offset of a frame line "/path/program(+0x4ce30)[0x55d1c2a4ce30]".
std::optional<unnamed_frame> unnamed_frame_of(const std::string& line, std::size_t number)
{
    const std::size_t open = line.find("(+0x");
    const std::size_t close = line.find(')', open);
    if (line.empty() || line.front() != '/' || open == std::string::npos || close == std::string::npos ||
        line.find("[0x", close) == std::string::npos || line.back() != ']')
        return std::nullopt;
    const std::string hex = line.substr(open + 4, close - open - 4);
    if (hex.empty() || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    return unnamed_frame{number, line.substr(0, open), std::stoull(hex, nullptr, 16)};
}

}  // namespace

std::string WithFunctionNames(const std::string& output)
{
    std::vector<std::string> lines = lines_of(output);
    std::map<std::string, std::vector<unnamed_frame>> by_module;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<unnamed_frame> frame = unnamed_frame_of(lines[i], i);
        // The shared libraries' own unnamed functions are their internals, which addr2line, without
        // their symbol tables, would give the names of their exported neighbours.
        if (frame && std::filesystem::path(frame->module).filename().string().find(".so") == std::string::npos)
            by_module[frame->module].push_back(*frame);
    }
    if (by_module.empty())
        return output;
    for (const auto& [module, frames] : by_module) {
        // A return address follows its call, which may be the last instruction of its function.
        std::vector<unsigned long long> calls;
        for (const unnamed_frame& each : frames)
            calls.push_back(each.offset - 1);
        const std::vector<std::string> names = function_names(module, calls);
        for (std::size_t i = 0; i < frames.size() && i < names.size(); ++i)
            if (names[i] != "??")
                lines[frames[i].line] += " " + names[i];
    }
    std::string named;
    for (const std::string& line : lines)
        named += line + "\n";
    return named;
}

}  // namespace testsupport
