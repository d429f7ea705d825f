/*
 * Opens, reads, seeks and queries files through Win32-style handles over POSIX descriptors.
 * CreateFileW wraps a descriptor in a FileObject and puts it in the handle table; the calls that
 * take a handle get the descriptor back through DescriptorOf. Failures leave a Win32 code as the
 * thread's last error.
 */
#include "kernel32/file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel32/error.h"
#include "kernel32/handle.h"
#include "kernel32/path.h"

namespace {

// Owns the descriptor and closes it when the last reference to the object is released.
class FileObject final : public platform::KernelObject {
public:
    explicit FileObject(int descriptor) : m_descriptor(descriptor) {}
    ~FileObject() override { ::close(m_descriptor); }
    int Descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

// The descriptor behind a file handle, or -1 with ERROR_INVALID_HANDLE set.
int DescriptorOf(HANDLE file)
{
    // No reference is kept here, so the handle must stay open until the caller is done with the
    // descriptor.
    const FileObject* object = platform::KernelObjectAs<FileObject>(file);
    return object == nullptr ? -1 : object->Descriptor();
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition, DWORD, HANDLE)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The rights are compared whole, so GENERIC_READ combined with another right is refused too.
    if (access != GENERIC_READ || disposition != OPEN_EXISTING) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    // O_CLOEXEC keeps the descriptor from leaking into a program started with exec.
    const int descriptor = ::open(platform::PosixPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        platform::FailWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // A read-only open succeeds on a directory, so directories are turned away here. No FileObject
    // owns the descriptor yet, so this path must close it itself.
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return platform::MakeHandle(new FileObject(descriptor));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped)
{
    // Cleared first, so a failure reports zero bytes even if part of the data had already arrived.
    if (read != nullptr)
        *read = 0;
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0)
        return FALSE;
    if (overlapped != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DWORD total = 0;
    // One read may deliver less than asked, so it repeats until the count is met or the file ends.
    // Asking for 10 bytes with 6 left gets 6, then 0, and succeeds with a total of 6.
    while (total < count) {
        const ssize_t n = ::read(descriptor, static_cast<char*>(buffer) + total, count - total);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return platform::FailWithErrno();
        if (n == 0)
            break;
        total += static_cast<DWORD>(n);
    }
    if (read != nullptr)
        *read = total;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method)
{
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0)
        return FALSE;
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const off_t position = ::lseek(descriptor, static_cast<off_t>(distance.QuadPart), whence);
    if (position < 0) {
        // The origin is valid by now, so EINVAL means the target lies before the start, as with -1
        // from FILE_BEGIN.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : platform::Win32ErrorFromErrno(errno));
        return FALSE;
    }
    if (newPosition != nullptr)
        newPosition->QuadPart = position;
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information)
{
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0)
        return FALSE;
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return platform::FailWithErrno();
    const auto size = static_cast<ULONGLONG>(info.st_size);
    const auto index = static_cast<ULONGLONG>(info.st_ino);
    *information = {};
    // The file times are not filled in and stay zero.
    information->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    information->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
    // A size of 0x100000005 is split into high 1 and low 5.
    information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(size);
    information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
    information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    information->nFileIndexLow = static_cast<DWORD>(index);
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info;
    if (::stat(platform::PosixPath(path).c_str(), &info) != 0) {
        platform::FailWithErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Only the owner's write bit counts: mode 0444 gives READONLY and 0644 gives NORMAL, whoever
    // runs the process.
    return (info.st_mode & S_IWUSR) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}
