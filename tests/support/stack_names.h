#pragma once
// The function names of the frames a crash report leaves unnamed.

#include <string>

namespace testsupport {

// The output with each frame line of a crash report that names only its program and offset
// ("/path/level_walk(+0x4ce30)[0x55d1c2a4ce30]", the C library's form for a function the program
// does not export) followed by the function's name, as addr2line reads it from the program's
// symbol table. Frames in shared libraries and every other line stay as they are.
std::string WithFunctionNames(const std::string& output);

}  // namespace testsupport
