#pragma once
// A reader over a range of bytes in memory. Nothing is ever read outside the range.

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>

#include "services/re/binary_stream.h"

namespace re {

class iterator_reader : public binary_reader {
public:
    iterator_reader(const std::uint8_t* bytes, std::size_t count) : m_cursor(bytes), m_remaining(count) {}

    // An empty read is allowed once; a second one in a row means the data ended early and throws
    // xstream_error. A read that delivers, or asks for nothing, clears that.
    std::size_t read(void* buffer, std::size_t count) override;

    std::size_t remaining() const { return m_remaining; }

private:
    const std::uint8_t* m_cursor;
    std::size_t m_remaining;
    bool m_failed_once = false;
};

boost::shared_ptr<iterator_reader> make_iterator_reader(const std::uint8_t* bytes, std::size_t count);

}  // namespace re
