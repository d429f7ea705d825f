/*
 * Copies bytes out of a memory range, moving a cursor forward and shrinking the remaining count by
 * the same amount.
 */
#include "services/re/iterator_reader.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>

namespace re {

std::size_t iterator_reader::read(void* buffer, std::size_t count)
{
    const std::size_t n = std::min(count, m_remaining);
    if (count != 0 && n == 0) {
        if (m_failed_once)
            throw xstream_error("binary stream: the data ended early");
        m_failed_once = true;
        return 0;
    }
    // memcpy must not be given null pointers even for zero bytes, and an empty range may have one.
    if (n != 0)
        std::memcpy(buffer, m_cursor, n);
    m_cursor += n;
    m_remaining -= n;
    m_failed_once = false;
    return n;
}

boost::shared_ptr<iterator_reader> make_iterator_reader(const std::uint8_t* bytes, std::size_t count)
{
    return boost::make_shared<iterator_reader>(bytes, count);
}

}  // namespace re
