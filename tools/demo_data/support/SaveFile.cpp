/*
 * Replaces a file's contents through a binary stream and reports failure by exception.
 */
#include "support/SaveFile.h"

#include <fstream>
#include <stdexcept>

void SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test below also catches late write errors,
    // besides a failed open.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write \"" + path + "\"");
}
