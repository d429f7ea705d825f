/*
 * Keeps the positions in a list indexed by objective number, writing by number and removing by
 * value.
 */
#include "world/objectives/objectives.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace tal {

void objectives::set(unsigned int index, const position& at)
{
    if (index >= m_positions.size())
        m_positions.resize(static_cast<std::size_t>(index) + 1, empty_slot());
    m_positions[index] = at;
}

bool objectives::remove(const position& at)
{
    const auto found =
        std::find_if(m_positions.begin(), m_positions.end(), [&at](const position& p) { return p == at; });
    if (found == m_positions.end())
        return false;
    // Removing B from A, B, C makes C number 1, so numbers noted before the call may no longer
    // fit.
    m_positions.erase(found);
    return true;
}

boost::shared_ptr<objectives> make_objectives()
{
    return boost::make_shared<objectives>();
}

}  // namespace tal
