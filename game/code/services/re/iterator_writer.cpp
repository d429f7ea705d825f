/*
 * Inserts bytes into a vector it does not own.
 */
#include "services/re/iterator_writer.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace re {

std::size_t iterator_writer::write(const void* data, std::size_t count)
{
    const std::size_t n = std::min<std::size_t>(count, m_limit);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Bytes after the position are shifted, not overwritten. The position is an index because an
    // insertion can reallocate the vector and invalidate iterators.
    m_bytes.insert(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position), bytes, bytes + n);
    m_position += n;
    m_limit -= static_cast<std::uint32_t>(n);
    return n;
}

boost::shared_ptr<iterator_writer> make_iterator_writer(std::vector<std::uint8_t>& bytes)
{
    return boost::make_shared<iterator_writer>(bytes, bytes.size());
}

}  // namespace re
