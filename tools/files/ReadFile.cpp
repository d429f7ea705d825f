/*
 * Reads a whole file into memory, checking its kind and size first and then reading in chunks. A
 * failure after opening is kept as text rather than thrown at once, so that the descriptor is
 * closed before the exception is raised.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "files/FileErrors.h"
#include "files/Files.h"

namespace tools {

namespace {

// Every format of the kit counts its bytes in 32 bits. A larger input is none of them, and a
// device that never ends (/dev/zero) is not read forever.
constexpr std::uint64_t kLargestFile = 0xFFFFFFFFu;
constexpr char kTooLarge[] = "it is larger than 4 GiB, more than any file of the kit holds";

}  // namespace

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        files::ThrowCannotRead(path, std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::string problem;
    struct stat status;
    if (::fstat(file, &status) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        problem = std::strerror(EISDIR);
    else if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > kLargestFile)
        problem = kTooLarge;
    try {
        if (problem.empty() && S_ISREG(status.st_mode))
            bytes.reserve(static_cast<std::size_t>(status.st_size));
        while (problem.empty() && bytes.size() <= kLargestFile) {
            std::uint8_t chunk[65536];
            const ssize_t got = ::read(file, chunk, sizeof chunk);
            // An interrupted read sets no problem and matches neither test below, so the loop
            // simply reads again.
            if (got < 0 && errno != EINTR)
                problem = std::strerror(errno);
            if (got == 0)
                break;
            if (got > 0)
                bytes.insert(bytes.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        problem = "there is not enough memory to hold it";
    }
    ::close(file);
    // Catches a device or a growing file, whose size the check before reading could not tell.
    if (problem.empty() && bytes.size() > kLargestFile)
        problem = kTooLarge;
    if (!problem.empty()) {
        // Gives the memory back before the message is built, which needs some of its own.
        std::vector<std::uint8_t>().swap(bytes);
        files::ThrowCannotRead(path, problem);
    }
    return bytes;
}

}  // namespace tools
