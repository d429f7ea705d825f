#pragma once
// Another instance of the game on the same saves: a child process that makes its save back end
// in the saved-games folder (taking the folder as the game does at its start) and holds it until
// it is ended.

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace servicestest {

class other_game_instance {
public:
    // Returns once the child has made its back end.
    other_game_instance(const std::vector<std::uint8_t>& image, std::uint32_t layout_hash);
    ~other_game_instance();
    other_game_instance(const other_game_instance&) = delete;
    other_game_instance& operator=(const other_game_instance&) = delete;

    // The status the child's back end started with; -1 when the child could not tell.
    std::int32_t status() const { return m_status; }
    // Lets the child end and waits for it.
    void end();

private:
    pid_t m_pid = 0;
    int m_hold = -1;
    std::int32_t m_status = -1;
};

}  // namespace servicestest
