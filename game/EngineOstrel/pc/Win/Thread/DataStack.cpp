#include "Win/Thread/DataStack.h"

#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace Ostrel {

namespace {

// The frame records sit at the start of the block, before the data.
constexpr std::size_t kFrameArea = 256;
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

std::uint8_t* DataStack::Align(std::size_t alignment) const
{
    const auto top = reinterpret_cast<std::uintptr_t>(m_top);
    return reinterpret_cast<std::uint8_t*>((top + alignment - 1) & ~(alignment - 1));
}

void* DataStack::Push(std::size_t size, std::size_t alignment)
{
    ThreadContextRecord& record = *ThreadContextRecord::Acquire();
    std::uint8_t* aligned = nullptr;
    DataStack* stack = nullptr;
    try {
        stack = &Get(record);
        aligned = stack->Align(alignment);
        if (stack->m_frameCount == kMaxFrames || aligned > stack->m_dataEnd ||
            size > static_cast<std::size_t>(stack->m_dataEnd - aligned)) {
            Overflow();
        }
    } catch (...) {
        if (record.dataStackPushes == 0) {
            Drop(record);
        }
        ThreadContextRecord::Release();
        throw;
    }
    ++record.dataStackPushes;
    stack->m_frames[stack->m_frameCount++] = {static_cast<std::uint32_t>(aligned - stack->m_top),
                                              static_cast<std::uint32_t>(size)};
    stack->m_top = aligned + size;
    return aligned;
}

void DataStack::Pop(void*)
{
    ThreadContextRecord& record = *ThreadContextRecord::Current();
    DataStack& stack = *record.dataStack;
    const Frame& frame = stack.m_frames[--stack.m_frameCount];
    stack.m_top -= frame.size;
    stack.m_top -= frame.padding;
    if (--record.dataStackPushes == 0) {
        Drop(record);
    }
    ThreadContextRecord::Release();
}

void DataStack::ResizeTop(void*, std::size_t newSize)
{
    DataStack& stack = *ThreadContextRecord::Current()->dataStack;
    Frame& frame = stack.m_frames[stack.m_frameCount - 1];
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
