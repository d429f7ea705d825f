#pragma once
// The per-thread scratch stack: last-in, first-out allocations from a 32 KB block for
// short-lived buffers. A thread's block exists while it has at least one live push; pushes and
// pops nest strictly. A push beyond the 32 live allocations or the 32 KB throws
// "DataStack overflow" instead of writing past the block.

#include <cstddef>
#include <cstdint>

namespace Ostrel {

struct ThreadContextRecord;

class DataStack {
public:
    static constexpr std::uint32_t kCapacity = 0x8000;
    static constexpr std::uint32_t kMaxFrames = 32;

    // size bytes aligned to the alignment (a power of two) on the calling thread's stack.
    static void* Push(std::size_t size, std::size_t alignment);
    // Undoes the calling thread's most recent push.
    static void Pop(void* address);
    // Changes the size of the most recent push in place.
    static void ResizeTop(void* address, std::size_t newSize);
    // The bytes left after aligning the top; kCapacity when the thread has no stack yet.
    static std::uint32_t FreeBytes(std::size_t alignment);
    // The pushes left before the limit of live allocations; kMaxFrames when the thread has no
    // stack yet.
    static std::uint32_t FreePushes();

    // A push undone by its destruction.
    class Allocation {
    public:
        Allocation(std::size_t size, std::size_t alignment) : m_address(Push(size, alignment)) {}
        ~Allocation() { Pop(m_address); }
        Allocation(const Allocation&) = delete;
        Allocation& operator=(const Allocation&) = delete;

        void* Get() const { return m_address; }

    private:
        void* m_address;
    };

    DataStack(const DataStack&) = delete;
    DataStack& operator=(const DataStack&) = delete;

private:
    struct Frame {
        std::uint32_t padding;
        std::uint32_t size;
    };

    DataStack();
    ~DataStack();
    // The calling thread's stack, made when the record has none.
    static DataStack& Get(ThreadContextRecord& record);
    static void Drop(ThreadContextRecord& record);
    std::uint8_t* Align(std::size_t alignment) const;
    // Throws "DataStack overflow" when the push does not fit.
    void* PushFrame(std::size_t size, std::size_t alignment);
    // The thread's first live push: makes the stack, which takes a reference to the record.
    static void* PushOnNewStack(std::size_t size, std::size_t alignment);

    std::uint8_t* m_block;
    std::uint32_t m_frameCount = 0;
    Frame* m_frames;
    std::uint32_t m_capacity = kCapacity;
    std::uint8_t* m_dataStart;
    std::uint8_t* m_dataEnd;
    std::uint8_t* m_top;
};

}  // namespace Ostrel
