#pragma once
// Abstract byte sources and sinks. The save data is written and read through them.
//
// Streams are owned by shared pointers made for their concrete type, so the bases have no virtual
// destructor; it is protected, so that no stream is destroyed through a base.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace re {

// A stream that cannot go on: a reader whose data ended early, or a stream that made no progress.
// What was read before it must not be used.
class xstream_error : public std::runtime_error {
public:
    explicit xstream_error(const std::string& message) : std::runtime_error(message) {}
};

class binary_reader {
public:
    // The number of bytes delivered: fewer than asked at the end of the data.
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    // Skips at most 8192 bytes with one read; a larger skip needs several calls.
    virtual std::size_t skip(std::size_t count);

protected:
    binary_reader() = default;
    binary_reader(const binary_reader&) = default;
    binary_reader& operator=(const binary_reader&) = default;
    ~binary_reader() = default;
};

class binary_writer {
public:
    // The number of bytes taken.
    virtual std::size_t write(const void* data, std::size_t count) = 0;
    virtual void flush() = 0;

protected:
    binary_writer() = default;
    binary_writer(const binary_writer&) = default;
    binary_writer& operator=(const binary_writer&) = default;
    ~binary_writer() = default;
};

// Reads or writes all count bytes, calling the stream again with the rest until they are done,
// and returns the result of the last call. A stream that delivers nothing on two calls in a row
// throws xstream_error, so a full writer cannot hang it.
std::size_t transfer_exact(binary_reader& stream, void* buffer, std::size_t count);
std::size_t transfer_exact(binary_writer& stream, const void* buffer, std::size_t count);

}  // namespace re
