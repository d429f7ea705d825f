#include "d3d11/list_storage.h"

#include <cstring>
#include <utility>

namespace platform::d3d11 {

SharedBytes ListStorage::TakeBlock(std::size_t size)
{
    SharedBytes block;
    {
        std::lock_guard lock(m_lock);
        if (const auto spares = m_blocks.find(size); spares != m_blocks.end() && !spares->second.empty()) {
            block = std::move(spares->second.back());
            spares->second.pop_back();
        }
    }
    if (!block)
        return std::make_shared<Bytes>(size);
    std::memset(block->data(), 0, size);
    return block;
}

std::vector<Command> ListStorage::TakeCommands()
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_commands, {});
}

void ListStorage::GiveBack(std::vector<Command>&& commands)
{
    // The writes to one buffer share its block: the last of them to let go of it here holds it
    // alone, unless something outside the list holds it too, and keeps it for the spares.
    for (Command& command : commands)
        if (auto* write = std::get_if<command::WriteBuffer>(&command)) {
            SharedBytes block = std::move(write->block);
            if (block.use_count() == 1)
                write->block = std::move(block);
        }
    {
        // Last first, so that the next list takes its blocks in the order this one did: they
        // lie in memory in that order.
        std::lock_guard lock(m_lock);
        for (auto command = commands.rbegin(); command != commands.rend(); ++command)
            if (auto* write = std::get_if<command::WriteBuffer>(&*command); write && write->block)
                m_blocks[write->block->size()].push_back(std::move(write->block));
    }
    // Outside the lock: what the commands held may go with them, lists recorded into this
    // storage among it.
    commands.clear();
    std::lock_guard lock(m_lock);
    if (commands.capacity() > m_commands.capacity())
        m_commands = std::move(commands);
}

}  // namespace platform::d3d11
