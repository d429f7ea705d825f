/*
 * Forks a child that makes a save back end and then blocks, so that the parent can test against a
 * folder in use. One pipe brings the back end's status to the parent, the other keeps the child
 * waiting until end() closes its write end.
 */
#include "other_game_instance.h"

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "services/save_file/save_file.h"

namespace servicestest {

other_game_instance::other_game_instance(const std::vector<std::uint8_t>& image, std::uint32_t layout_hash)
{
    int ready[2], hold[2];
    if (::pipe(ready) != 0)
        throw std::runtime_error("other_game_instance: no pipe");
    if (::pipe(hold) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        throw std::runtime_error("other_game_instance: no pipe");
    }
    m_pid = ::fork();
    // The child closes its copy of the write end, or its own read would never see the end of the
    // pipe.
    if (m_pid == 0) {
        ::close(hold[1]);
        const auto backend = tal::make_save_file(image, layout_hash);
        (void)!::write(ready[1], &backend->status, sizeof backend->status);
        // Until the parent closes its end.
        char byte;
        (void)!::read(hold[0], &byte, 1);
        ::_exit(0);
    }
    ::close(hold[0]);
    ::close(ready[1]);
    m_hold = hold[1];
    if (m_pid > 0 && ::read(ready[0], &m_status, sizeof m_status) != sizeof m_status)
        m_status = -1;
    ::close(ready[0]);
    if (m_pid < 0) {
        ::close(m_hold);
        throw std::runtime_error("other_game_instance: no process");
    }
}

other_game_instance::~other_game_instance()
{
    end();
}

void other_game_instance::end()
{
    if (m_pid <= 0)
        return;
    ::close(m_hold);
    ::waitpid(m_pid, nullptr, 0);
    // Makes a second end(), such as the destructor's, do nothing.
    m_pid = 0;
}

}  // namespace servicestest
