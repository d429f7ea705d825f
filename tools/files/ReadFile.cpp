#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/FileErrors.h"
#include "files/Files.h"

namespace tools {

namespace {

// Every format of the kit counts its bytes in 32 bits. A larger input is none of them, and a
// device that never ends (/dev/zero) is not read forever.
constexpr std::uint64_t kLargestFile = 0xFFFFFFFFu;

}  // namespace

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        files::ThrowCannotRead(path, std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    int error = 0;
    struct stat status;
    if (::fstat(file, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) <= kLargestFile)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    while (error == 0 && bytes.size() <= kLargestFile) {
        std::uint8_t chunk[65536];
        const ssize_t got = ::read(file, chunk, sizeof chunk);
        if (got < 0 && errno != EINTR)
            error = errno;
        if (got == 0)
            break;
        if (got > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(file);
    if (error != 0)
        files::ThrowCannotRead(path, std::strerror(error));
    if (bytes.size() > kLargestFile)
        files::ThrowCannotRead(path, "it is larger than 4 GiB, more than any file of the kit holds");
    return bytes;
}

}  // namespace tools
