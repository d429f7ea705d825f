/*
 * Serves last-in, first-out memory from a block found through the calling thread's record. A push
 * aligns the top, notes the padding and size in a frame and moves the top; a pop reads that frame
 * to put the top back exactly. The record's push count decides when the block is freed.
 */
#include "Win/Thread/DataStack.h"

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace Ostrel {

namespace {

// The frame records sit at the start of the block, before the data.
constexpr std::size_t kFrameArea = 256;
// A frame is two 32-bit fields, so 32 frames of 8 bytes fill the 256 bytes exactly; a higher
// kMaxFrames needs a larger area, or frames would run into the data.
static_assert(DataStack::kMaxFrames * 8 <= kFrameArea);

[[noreturn]] void Overflow()
{
    Throw("DataStack overflow");
}

}  // namespace

DataStack::DataStack()
    : m_block(static_cast<std::uint8_t*>(TaggedNew(kCapacity + kFrameArea, "DataStack"))),
      m_frames(reinterpret_cast<Frame*>(m_block)),
      m_dataStart(m_block + kFrameArea),
      m_dataEnd(m_dataStart + kCapacity),
      m_top(m_dataStart)
{
}

DataStack::~DataStack()
{
    Free(m_block);
}

DataStack& DataStack::Get(ThreadContextRecord& record)
{
    if (record.dataStack == nullptr) {
        record.dataStack = OSTREL_NEW DataStack();
    }
    return *record.dataStack;
}

void DataStack::Drop(ThreadContextRecord& record)
{
    delete record.dataStack;
    record.dataStack = nullptr;
}

inline std::uint8_t* DataStack::Align(std::size_t alignment) const
{
    const auto top = reinterpret_cast<std::uintptr_t>(m_top);
    // Clearing the low bits rounds up only for powers of two: with alignment 16, 0x13 becomes 0x20
    // and 0x20 stays.
    return reinterpret_cast<std::uint8_t*>((top + alignment - 1) & ~(alignment - 1));
}

inline void* DataStack::PushFrame(std::size_t size, std::size_t alignment)
{
    std::uint8_t* const aligned = Align(alignment);
    // The aligned address is compared with the end first, because a negative difference would
    // convert to a huge size. Nothing has changed yet, so a failed push leaves the stack intact.
    if (m_frameCount == kMaxFrames || aligned > m_dataEnd || size > static_cast<std::size_t>(m_dataEnd - aligned)) {
        Overflow();
    }
    // With the top 4 bytes past a 16-byte boundary, pushing 100 bytes at alignment 16 stores
    // padding 12 and size 100.
    m_frames[m_frameCount++] = {static_cast<std::uint32_t>(aligned - m_top), static_cast<std::uint32_t>(size)};
    m_top = aligned + size;
    return aligned;
}

// A live stack holds one reference to its thread's record, taken by the push that made it and
// released by the pop that frees it: the record outlives every pushed block, and pushes and
// pops on a live stack take neither a reference nor the holder's lock.
void* DataStack::Push(std::size_t size, std::size_t alignment)
{
    ThreadContextRecord* record = ThreadContextRecord::Current();
    if (record == nullptr || record->dataStack == nullptr) [[unlikely]] {
        return PushOnNewStack(size, alignment);
    }
    void* const address = record->dataStack->PushFrame(size, alignment);
    ++record->dataStackPushes;
    return address;
}

void* DataStack::PushOnNewStack(std::size_t size, std::size_t alignment)
{
    ThreadContextRecord* record = ThreadContextRecord::Acquire();
    try {
        void* const address = Get(*record).PushFrame(size, alignment);
        record->dataStackPushes = 1;
        return address;
    } catch (...) {
        // A first push can fail too, for example when it exceeds kCapacity. The stack goes before
        // the reference, since the record may not outlive the release.
        Drop(*record);
        ThreadContextRecord::Release();
        throw;
    }
}

void DataStack::Pop(void*)
{
    ThreadContextRecord& record = *ThreadContextRecord::Current();
    DataStack& stack = *record.dataStack;
    // The address argument is not consulted: the newest frame goes, whichever it is, so a push
    // must be live on this thread.
    const Frame& frame = stack.m_frames[--stack.m_frameCount];
    stack.m_top -= frame.size;
    stack.m_top -= frame.padding;
    if (--record.dataStackPushes == 0) {
        Drop(record);
        ThreadContextRecord::Release();
    }
}

void DataStack::ResizeTop(void*, std::size_t newSize)
{
    DataStack& stack = *ThreadContextRecord::Current()->dataStack;
    Frame& frame = stack.m_frames[stack.m_frameCount - 1];
    // The padding stays as it was, so the address handed out by the push remains valid and the new
    // size is measured from it.
    std::uint8_t* const start = stack.m_top - frame.size;
    if (newSize > static_cast<std::size_t>(stack.m_dataEnd - start)) {
        Overflow();
    }
    frame.size = static_cast<std::uint32_t>(newSize);
    stack.m_top = start + newSize;
}

std::uint32_t DataStack::FreeBytes(std::size_t alignment)
{
    const ThreadContextRecord* record = ThreadContextRecord::Find();
    if (record == nullptr || record->dataStack == nullptr) {
        return kCapacity;
    }
    const DataStack& stack = *record->dataStack;
    const std::uint8_t* aligned = stack.Align(alignment);
    // Aligning can carry the address past the end, where the subtraction would wrap to a large
    // number.
    return aligned < stack.m_dataEnd ? static_cast<std::uint32_t>(stack.m_dataEnd - aligned) : 0;
}

std::uint32_t DataStack::FreePushes()
{
    const ThreadContextRecord* record = ThreadContextRecord::Find();
    if (record == nullptr || record->dataStack == nullptr) {
        return kMaxFrames;
    }
    return kMaxFrames - record->dataStack->m_frameCount;
}

}  // namespace Ostrel
