#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/FileErrors.h"
#include "files/Files.h"
#include "files/OutputPath.h"
#include "files/TemporaryFile.h"

namespace tools {

namespace {

// A descriptor the program was given may be non-blocking (a parent that shares its output can leave
// it so): a full one is waited for, as a blocking one waits.
bool WriteAll(int file, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(file, bytes, count);
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable = {file, POLLOUT, 0};
            ::poll(&writable, 1, -1);
            continue;
        }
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

// Written where the descriptor stands, so that an append appends and what it held before and gets
// after stays.
void WriteThroughDescriptor(const std::string& path, int descriptor, const void* bytes, std::size_t size)
{
    std::fflush(nullptr);
    if (!WriteAll(descriptor, static_cast<const std::uint8_t*>(bytes), size))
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
    const files::OutputPath output = files::ResolveOutputPath(path);
    if (output.descriptor >= 0)
        return WriteThroughDescriptor(path, output.descriptor, bytes, size);
    const std::string& file = output.file;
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
