/*
 * Turns a Windows-style path into the spelling found on disk. A path that exists as written costs
 * one lookup; otherwise it is walked from the left, and directories are searched only for
 * components that are missing.
 */
#include "kernel32/path.h"

#include <algorithm>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

#include "wintypes/wide.h"

namespace platform {
namespace {

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a dangling link still counts as existing.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

char FoldAscii(char c)
{
    // Bytes outside A to Z pass unchanged, so accented letters in UTF-8 must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// The entry of the directory that matches the name without regard to case, or "" for none.
std::string FindNoCase(const std::string& directory, std::string_view name)
{
    // The directory is empty for the first component of a relative path.
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        // readdir gives no fixed order, so the smallest name is taken: with "Data" and "DATA" on
        // disk, "data" finds "DATA".
        if (EqualNoCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

std::string PosixPath(LPCWSTR path)
{
    std::string text = Utf8FromWide(std::u16string_view(path, WideLength(path)));
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || Exists(text))
        return text;

    // Rebuild the path one component at a time, mending the case of each missing component.
    std::string resolved;
    std::size_t start = 0;
    if (text[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view component(text.data() + start, end - start);
        // Doubled or trailing slashes yield empty components, which are skipped: "a//b" becomes
        // "a/b".
        if (!component.empty()) {
            std::string candidate = resolved + std::string(component);
            if (component != "." && component != ".." && !Exists(candidate)) {
                const std::string match = FindNoCase(resolved, component);
                // One unmatched component drops the case changes made so far.
                if (match.empty())
                    return text;
                candidate = resolved + match;
            }
            resolved = std::move(candidate);
            if (end < text.size())
                resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

}  // namespace platform
