/*
 * Wraps the Win32 file, environment and module calls for callers that use UTF-8: text is widened
 * on the way in and narrowed on the way out. A Stream owns one handle, with INVALID_HANDLE_VALUE
 * standing for closed, and leaves the current position to Windows, so seek and read act on the
 * same file pointer. Failures in opening, sizing, seeking and reading throw xBase, while the
 * environment and executable path functions raise theirs through ThrowFormat. JoinPath works on
 * text alone and touches no file.
 */
#include "Win/File/File.h"

#include <cstdarg>
#include <vector>

#include "Win/Os/Format.h"
#include "Win/Os/Trace.h"
#include "Win/Os/Utf.h"
#include "kernel32/environment.h"
#include "kernel32/error.h"
#include "kernel32/file.h"
#include "kernel32/handle.h"
#include "kernel32/module.h"

namespace Ostrel {
namespace File {
namespace {

constexpr std::size_t kPathUnits = 260;
constexpr std::size_t kNameUnits = 256;
constexpr std::uint32_t kReadPiece = 0x40000000;

// Raises like the engine's raise functions, but keeps the exception's type.
[[noreturn]] void ThrowFile(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const xBase exception(FormatStringV(format, arguments));
    va_end(arguments);
    // The hook and the trace run before the throw, so they see a failure even when a caller
    // catches it.
    CallExceptionHook(exception);
    Trace("Throwing exception - %s", exception.what());
    throw exception;
}

// Callers keep both the buffer and the array alive until the API call that uses the returned
// pointer is done.
const WCHAR* Wide(WideBuffer& buffer, WCHAR* inlineArray, std::size_t capacity, const std::string& text)
{
    return Utf8ToUtf16(buffer, text.c_str(), text.size(), inlineArray, capacity, nullptr);
}

}  // namespace

Stream::~Stream()
{
    close();
}

void Stream::open(const std::string& path)
{
    WideBuffer buffer;
    WCHAR inlineArray[kPathUnits];
    // Sharing only reads means the open fails while another handle has write access, and later
    // opens for writing fail while this one is held.
    const HANDLE handle = CreateFileW(Wide(buffer, inlineArray, kPathUnits, path), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowFile("Could not open file \"%s\" - %s", path.c_str(), LastErrorText().c_str());
    // The old handle goes only after the new one is open, so a failed open leaves the stream on
    // its previous file.
    close();
    m_handle = handle;
}

void Stream::open(const char* path)
{
    open(std::string(path));
}

std::uint64_t Stream::size() const
{
    if (m_handle == INVALID_HANDLE_VALUE)
        ThrowFile("File::Stream::size() failed - file not open");
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(m_handle, &information))
        ThrowFile("::GetFileInformationByHandle() failed! - %s", LastErrorText().c_str());
    // A high half of 1 and a low half of 0 make 4294967296 bytes.
    return (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
}

void Stream::seek(std::uint64_t position)
{
    LARGE_INTEGER distance;
    // A position of 2^63 or more turns negative here, which Windows refuses, so it ends in the
    // throw below.
    distance.QuadPart = static_cast<LONGLONG>(position);
    LARGE_INTEGER reached;
    reached.QuadPart = 0;
    if (!SetFilePointerEx(m_handle, distance, &reached, FILE_BEGIN))
        ThrowFile("::SetFilePointerEx() failed! - %s", LastErrorText().c_str());
    if (static_cast<std::uint64_t>(reached.QuadPart) != position)
        ThrowFile("::SetFilePointerEx() failed to set expected position");
}

std::uint32_t Stream::read(void* destination, std::uint32_t count)
{
    std::uint32_t total = 0;
    while (total < count) {
        // Large reads are split into pieces of at most 1 GiB: 2.5 GiB takes two full pieces and a
        // half one.
        const DWORD piece = count - total < kReadPiece ? count - total : kReadPiece;
        DWORD delivered = 0;
        if (!ReadFile(m_handle, static_cast<char*>(destination) + total, piece, &delivered, nullptr))
            ThrowFile("::ReadFile() failed - %s", LastErrorText().c_str());
        total += delivered;
        // A short piece is taken as the end of the file. That is no error here, so callers needing
        // the full count must compare the result.
        if (delivered < piece)
            break;
    }
    return total;
}

int Stream::close()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return -1;
    const BOOL result = CloseHandle(m_handle);
    // Forgotten even when CloseHandle fails, so the destructor or a second close cannot close a
    // handle value that Windows may have reused.
    m_handle = INVALID_HANDLE_VALUE;
    return result;
}

std::string JoinPath(const std::string& first, const std::string& second, char separator)
{
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    const bool firstEnds = first.back() == '/' || first.back() == '\\';
    const bool secondStarts = second.front() == '/' || second.front() == '\\';
    // "a/" and "/b" give "a/b": just one of the two separators is dropped.
    if (firstEnds && secondStarts)
        return first + second.substr(1);
    if (!firstEnds && !secondStarts)
        return first + separator + second;
    return first + second;
}

bool IsDirectory(const std::string& path)
{
    WideBuffer buffer;
    WCHAR inlineArray[kPathUnits];
    const DWORD attributes = GetFileAttributesW(Wide(buffer, inlineArray, kPathUnits, path));
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass as a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string GetEnvironmentString(const std::string& name, const std::string& defaultValue)
{
    WideBuffer nameBuffer;
    WCHAR nameArray[kNameUnits];
    const WCHAR* wideName = Wide(nameBuffer, nameArray, kNameUnits, name);

    WCHAR value[kNameUnits];
    // A result of 0 is told apart only by the last error, so a stale code from an earlier call
    // must not remain.
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetEnvironmentVariableW(wideName, value, kNameUnits);
    std::string result;
    if (length == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return defaultValue;
        // A variable that exists but is empty also answers 0; its value is the empty text.
        if (GetLastError() == ERROR_SUCCESS)
            return result;
        ThrowFormat("GetEnvironmentVariable() failed - %s", LastErrorText().c_str());
    }
    // On success the length leaves out the terminator, so up to 255 units fit; a value of 256
    // units reports 257 instead.
    if (length < kNameUnits) {
        AppendUtf16AsUtf8Exact(value, length, result, kNoLimit, kNoLimit);
        return result;
    }
    // The value did not fit: the call reported the room it needs, terminator included.
    const DWORD needed = length;
    std::vector<WCHAR> large(needed);
    length = GetEnvironmentVariableW(wideName, large.data(), needed);
    // The variable can change between the two calls. One that grew reports at least the old room,
    // and one that vanished or was emptied reports 0; each throws rather than returning cut text.
    if (length == 0 || length >= needed)
        ThrowFormat("GetEnvironmentVariable() failed - %s", LastErrorText().c_str());
    AppendUtf16AsUtf8Exact(large.data(), length, result, kNoLimit, kNoLimit);
    return result;
}

}  // namespace File

std::string GetExecutablePath()
{
    // Paths here are not bound by Windows' 260 units: a cut path grows the buffer.
    std::vector<WCHAR> path(260);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            ThrowFormat("GetModuleFileName() failed - %s", LastErrorText().c_str());
        // A cut path reports the whole buffer size, so only a smaller length is complete.
        // Otherwise the next try uses 520 units, then 1040.
        if (length < path.size()) {
            std::string result;
            AppendUtf16AsUtf8(path.data(), length, result, kNoLimit, kNoLimit);
            return result;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace Ostrel
