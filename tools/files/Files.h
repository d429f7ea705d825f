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
// and when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the program meanwhile, the new file is removed
// and an earlier file at the path is left as it was; a failure throws std::runtime_error. The new
// file keeps the earlier one's permissions; a link is followed, and its target replaced. A file the
// program has open as standard output or error (/dev/stdout) is written through that stream, where
// it stands; a device or a pipe (a FIFO) is written as it is.
void ReplaceFile(const std::string& path, const void* bytes, std::size_t size);
void ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void ReplaceFile(const std::string& path, const std::string& text);

}  // namespace tools
