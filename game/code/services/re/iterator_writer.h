#pragma once
// A writer that inserts into a byte vector at a position, moving past what it inserted.

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "services/re/binary_stream.h"

namespace re {

class iterator_writer : public binary_writer {
public:
    iterator_writer(std::vector<std::uint8_t>& bytes, std::size_t position) : m_bytes(bytes), m_position(position) {}

    // Takes at most the limit's bytes; the limit shrinks with what is taken.
    std::size_t write(const void* data, std::size_t count) override;
    void flush() override {}

    std::size_t position() const { return m_position; }

private:
    std::vector<std::uint8_t>& m_bytes;
    std::size_t m_position;
    std::uint32_t m_limit = 0xFFFFFFFF;
};

// Appends at the vector's end; the vector must outlive the writer.
boost::shared_ptr<iterator_writer> make_iterator_writer(std::vector<std::uint8_t>& bytes);

}  // namespace re
