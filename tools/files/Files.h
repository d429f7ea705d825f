#pragma once
// How every program of the content kit reads its inputs and replaces its outputs. A failure names
// the path and the system's reason: "cannot read \"<path>\": Is a directory", "cannot write
// \"<path>\": No space left on device".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The whole file. A missing file, a folder, one that cannot be read, one larger than any of the
// kit's formats can be (4 GiB: a regular file is refused by its size, before it is read) and one
// that does not fit in memory throw std::runtime_error.
std::vector<std::uint8_t> ReadFile(const std::string& path);

// Writes the bytes as the file at the path, as the game replaces a save: into a new file beside it,
// every write and the close checked and the data on the disk, then renamed over it. On any failure,
// and when a signal that says no fault of the program's own ends it meanwhile, the new file is
// removed and an earlier file at the path is left as it was; a failure throws std::runtime_error.
// The new file keeps the earlier one's permissions. Links are followed as a shell's ">" follows
// them: their target is replaced, or made where it does not exist yet, and the links stay. A path
// that names one of the program's open descriptors (/dev/stdout, /dev/fd/3) is written through
// that descriptor, where it stands; a device or a pipe (a FIFO) is written as it is.
void ReplaceFile(const std::string& path, const void* bytes, std::size_t size);
void ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void ReplaceFile(const std::string& path, const std::string& text);

}  // namespace tools
