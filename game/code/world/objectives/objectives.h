#pragma once
// The level's numbered objective positions, the places the player is meant to reach next.
// Checkpoints store theirs by number and remove them when reached; the player reads the list.

#include <boost/shared_ptr.hpp>
#include <deque>
#include <limits>

#include "Win/Math/Matrix.h"

namespace tal {

class objectives {
public:
    using position = Ostrel::Matrix<1, 3, float>;

    // A number without an objective.
    static constexpr position empty_slot() { return {std::numeric_limits<float>::infinity(), 0, 0}; }

    // Grows the list with empty slots to index + 1 entries when needed.
    void set(unsigned int index, const position& at);
    // Erases the first entry exactly equal to the position, moving later ones down a number.
    bool remove(const position& at);

    const std::deque<position>& positions() const { return m_positions; }

private:
    std::deque<position> m_positions;
};

boost::shared_ptr<objectives> make_objectives();

}  // namespace tal
