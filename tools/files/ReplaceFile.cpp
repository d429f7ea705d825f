#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/FileErrors.h"
#include "files/Files.h"
#include "files/TemporaryFile.h"

namespace tools {

namespace {

bool WriteAll(int file, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(file, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// What a link at the path leads to, so that the link stays and its target is replaced.
std::string FileAt(const std::string& path)
{
    struct stat link;
    char target[PATH_MAX];
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path.c_str(), target) != nullptr)
        return target;
    return path;
}

// A path that names a file the program has open as standard output or error (/dev/stdout,
// /dev/fd/2, /proc/self/fd/1, or the file's own name): STDOUT_FILENO or STDERR_FILENO, else -1.
int StandardStreamNamed(const std::string& path)
{
    struct stat named;
    if (::stat(path.c_str(), &named) != 0)
        return -1;
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open;
        if (::fstat(stream, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino)
            return stream;
    }
    return -1;
}

// Written where the stream stands, so that an append appends and what the stream held before and
// gets after stays.
void WriteToStream(const std::string& path, int stream, const void* bytes, std::size_t size)
{
    if (stream == STDOUT_FILENO)
        std::fflush(stdout);
    if (!WriteAll(stream, static_cast<const std::uint8_t*>(bytes), size))
        files::ThrowCannotWrite(path, errno);
}

// A device or a pipe has no file to replace.
void WriteInPlace(const std::string& path, const std::string& file, const void* bytes, std::size_t size)
{
    const int out = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0)
        files::ThrowCannotWrite(path, errno);
    int error = WriteAll(out, static_cast<const std::uint8_t*>(bytes), size) ? 0 : errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0)
        files::ThrowCannotWrite(path, error);
}

}  // namespace

void ReplaceFile(const std::string& path, const void* bytes, std::size_t size)
{
    if (const int stream = StandardStreamNamed(path); stream >= 0)
        return WriteToStream(path, stream, bytes, size);
    const std::string file = FileAt(path);
    struct stat earlier;
    const bool exists = ::stat(file.c_str(), &earlier) == 0;
    if (exists && S_ISDIR(earlier.st_mode))
        files::ThrowCannotWrite(path, EISDIR);
    if (exists && !S_ISREG(earlier.st_mode))
        return WriteInPlace(path, file, bytes, size);

    files::TemporaryFile temporary(file);
    int error = temporary.Error();
    const int out = temporary.Descriptor();
    if (error == 0 && exists && ::fchmod(out, earlier.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && !WriteAll(out, static_cast<const std::uint8_t*>(bytes), size))
        error = errno;
    // On the disk before it takes the name: after a crash the name holds the old file or the new.
    if (error == 0 && ::fdatasync(out) != 0)
        error = errno;
    if (error == 0)
        error = temporary.CloseAndRename();
    if (error != 0)
        files::ThrowCannotWrite(path, error);
}

void ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    ReplaceFile(path, bytes.data(), bytes.size());
}

void ReplaceFile(const std::string& path, const std::string& text)
{
    ReplaceFile(path, text.data(), text.size());
}

}  // namespace tools
