/*
 * Turns a failed read or write into a std::runtime_error that quotes the path; a write's errno
 * becomes strerror's words.
 */
#include "files/FileErrors.h"

#include <cstring>
#include <stdexcept>

namespace tools::files {

void ThrowCannotRead(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("cannot read \"" + path + "\": " + reason);
}

void ThrowCannotWrite(const std::string& path, int error)
{
    throw std::runtime_error("cannot write \"" + path + "\": " + std::strerror(error));
}

}  // namespace tools::files
