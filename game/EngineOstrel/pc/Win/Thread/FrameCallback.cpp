/*
 * Keeps frame hooks in the calling thread's engine record: nodes in a doubly linked list per
 * phase, plain functions in separate lists. Nodes carry their own links, so one can be removed
 * without a search, which its destructor relies on.
 */
#include "Win/Thread/FrameCallback.h"

#include <algorithm>

#include "Win/Os/Exception.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace Ostrel {

namespace {

ThreadContextRecord& RequireRecord(const char* caller)
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    if (record == nullptr) {
        ThrowFormat("%s - the calling thread has no engine record", caller);
    }
    return *record;
}

}  // namespace

void FrameCallback::Register(int phase, Function function)
{
    // Looked up before Unlink, so a throw leaves an existing registration untouched.
    ThreadContextRecord& record = RequireRecord("FrameCallback::Register()");
    Unlink();
    this->function = function;
    owner = &record;
    // For a rejected phase the node keeps its owner and function, but phase stays -1 from Unlink,
    // which marks it as being in no list.
    if (phase < 0 || phase > 2) {
        return;
    }
    this->phase = phase;
    ThreadContextRecord::FrameCallbackList& list = record.frameCallbacks[phase];
    previous = list.tail;
    next = nullptr;
    if (list.tail != nullptr) {
        list.tail->next = this;
    } else {
        list.head = this;
    }
    list.tail = this;
}

void FrameCallback::Unlink()
{
    // An owner alone does not prove the node is linked, so the phase is tested before it indexes
    // the lists. At either end of a list, head or tail takes the place of the absent neighbour.
    if (owner != nullptr && phase >= 0) {
        ThreadContextRecord::FrameCallbackList& list = owner->frameCallbacks[phase];
        (previous != nullptr ? previous->next : list.head) = next;
        (next != nullptr ? next->previous : list.tail) = previous;
    }
    owner = nullptr;
    next = nullptr;
    previous = nullptr;
    function = nullptr;
    phase = -1;
}

std::uint32_t GetFrameNumber()
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    return record != nullptr ? record->frameNumber : 0;
}

void AddBeginFrameFunction(FrameCallback::Function function)
{
    RequireRecord("AddBeginFrameFunction()").beginFrameFunctions.push_back(function);
}

void RemoveBeginFrameFunction(FrameCallback::Function function)
{
    auto& functions = RequireRecord("RemoveBeginFrameFunction()").beginFrameFunctions;
    auto found = std::find(functions.begin(), functions.end(), function);
    if (found != functions.end()) {
        functions.erase(found);
    }
}

void AddLateFrameFunction(FrameCallback::Function function)
{
    RequireRecord("AddLateFrameFunction()").lateFrameFunctions.push_back(function);
}

}  // namespace Ostrel
