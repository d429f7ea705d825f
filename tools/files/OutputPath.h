#pragma once
// What the path of an output names, once its links are followed as a shell's ">" follows them.

#include <string>

namespace tools::files {

struct OutputPath {
    // One of the program's open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N,
    // or a link to one of them), or -1.
    int descriptor = -1;
    // Otherwise the file to write: the path itself, or the end of its chain of links, which need
    // not exist yet.
    std::string file;
};

// Throws std::runtime_error naming the path for a chain of links that does not end.
OutputPath ResolveOutputPath(const std::string& path);

}  // namespace tools::files
