#pragma once
// What a deferred context's command lists are made of, kept for reuse once a list is gone: the
// blocks its discarding maps hand out and the array its commands are recorded into. A frame of
// maps then takes the blocks of the frame before instead of making new ones. Lists may go on
// another thread than the one recording, so the spares are shared under a lock.

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "d3d11/objects.h"

namespace platform::d3d11 {

class ListStorage {
public:
    // A zeroed block of the given size.
    SharedBytes TakeBlock(std::size_t size);
    // An empty array for the commands of the next list, with the room a gone list had.
    std::vector<Command> TakeCommands();
    // Takes back what a gone list was made of. A block that something else still holds (a
    // backend's record of a buffer's contents) stays with its holders.
    void GiveBack(std::vector<Command>&& commands);

private:
    std::mutex m_lock;
    std::unordered_map<std::size_t, std::vector<SharedBytes>> m_blocks;  // by size
    std::vector<Command> m_commands;
};

}  // namespace platform::d3d11
