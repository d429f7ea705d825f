#pragma once
// Windows paths on a POSIX file system. Windows names are case-blind and take '\\' as a
// separator; content names in code and on disk may differ in letter case.

#include <string>

#include "wintypes/wintypes.h"

namespace platform {

// The POSIX path for a Windows-style path: '\\' read as '/', and every component that does not
// exist under its exact name replaced by the entry of its directory that matches it without
// regard to ASCII letter case (the first such entry in byte order). A path that matches nothing
// comes back with its separators converted, so the caller's open or stat fails with ENOENT.
std::string PosixPath(LPCWSTR path);

}  // namespace platform
