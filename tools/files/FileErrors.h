/*
 * Gives reading and writing one wording for failures; neither function returns.
 */
#pragma once

#include <string>

namespace tools::files {

[[noreturn]] void ThrowCannotRead(const std::string& path, const std::string& reason);
[[noreturn]] void ThrowCannotWrite(const std::string& path, int error);

}  // namespace tools::files
