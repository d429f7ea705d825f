#pragma once
// What every seed program shares: it is given the folder of its fuzz target's first corpus as
// its one argument and writes each of its files there whole, or fails the build saying which.

#include <cstddef>
#include <string>

namespace seed {

// The folder named on the command line; ends the program with its usage unless there is one.
std::string Folder(int argc, char** argv);

// Writes the bytes as <folder>/<name>; ends the program with a message when it cannot.
void Write(const std::string& folder, const std::string& name, const void* data, std::size_t size);

template <class Bytes>
void Write(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    Write(folder, name, bytes.data(), bytes.size());
}

}  // namespace seed
