#pragma once
// The engine's lowest file layer: a read-only stream over a file named by a UTF-8 path, path
// joining, a directory test, environment variables and the executable's own path. Every
// failure is an exception.

#include <cstdint>
#include <string>

#include "Win/Os/Exception.h"
#include "wintypes/wintypes.h"

namespace Ostrel {
namespace File {

// The file exception: carries only its message.
class xBase : public Exception {
public:
    using Exception::Exception;
};

class Stream {
public:
    Stream() = default;
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Opens the file for reading; a handle already held is closed once the new one is open.
    // Throws xBase "Could not open file \"%s\" - %s" and keeps its previous state.
    void open(const std::string& path);
    void open(const char* path);
    std::uint64_t size() const;
    // Moves to an absolute position; past the end is allowed.
    void seek(std::uint64_t position);
    // Reads up to count bytes: fewer near the end of the file, 0 at its end.
    std::uint32_t read(void* destination, std::uint32_t count);
    // CloseHandle's result, or -1 when the stream was closed.
    int close();
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// Joins two path parts with the separator unless either side already has one at the joint.
std::string JoinPath(const std::string& first, const std::string& second, char separator);
bool IsDirectory(const std::string& path);
// The variable's value, or the default when it does not exist.
std::string GetEnvironmentString(const std::string& name, const std::string& defaultValue);

}  // namespace File

// The full path of the executable that holds the engine, UTF-8.
std::string GetExecutablePath();

}  // namespace Ostrel
