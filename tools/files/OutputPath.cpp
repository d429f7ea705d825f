#include "files/OutputPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/FileErrors.h"

namespace tools::files {

namespace {

namespace fs = std::filesystem;

// As the system's own path lookup gives up.
constexpr int kMostLinks = 40;

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsOwnDescriptorFolder(const fs::path& folder)
{
    struct stat named, own;
    return ::stat(folder.c_str(), &named) == 0 && ::stat("/proc/self/fd", &own) == 0 && named.st_dev == own.st_dev &&
           named.st_ino == own.st_ino;
}

std::string LinkTarget(const std::string& path, const fs::path& link)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0)
            ThrowCannotWrite(path, errno);
        if (std::size_t(length) < target.size())
            return target.substr(0, std::size_t(length));
        target.resize(target.size() * 2);
    }
}

}  // namespace

OutputPath ResolveOutputPath(const std::string& path)
{
    fs::path at = path;
    for (int links = 0;; ++links) {
        const fs::path folder = at.has_parent_path() ? at.parent_path() : fs::path(".");
        const std::string name = at.filename().string();
        // Checked before the link is followed: what /proc/self/fd/N leads to is the descriptor's
        // file, and a file named anew is not where the descriptor stands.
        if (IsNumber(name) && IsOwnDescriptorFolder(folder))
            return {std::stoi(name), {}};
        struct stat status;
        if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return {-1, at.string()};
        if (links == kMostLinks)
            ThrowCannotWrite(path, ELOOP);
        const fs::path next = LinkTarget(path, at);
        at = next.is_absolute() ? next : folder / next;
    }
}

}  // namespace tools::files
