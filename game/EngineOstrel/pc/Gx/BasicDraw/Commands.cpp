// Recording BasicDraw commands into the calling thread's display list.

#include <cstring>

#include "Gx/BasicDraw/State.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Win/Os/Exception.h"

namespace Ostrel::BasicDraw {

namespace {

// Checks the whole chain from the thread's record to its graphics context, so Record can use the
// state's context without further tests.
ThreadState& CallerState(const char* caller)
{
    ThreadContextRecord* record = ThreadContextRecord::Current();
    if (record == nullptr || record->basicDrawState == nullptr || record->graphicsContext == nullptr)
        ThrowFormat("%s - no Gx::ThreadContext!", caller);
    return *static_cast<ThreadState*>(record->basicDrawState);
}

void* Record(const char* caller, const Key& key, std::size_t payloadSize)
{
    // Draw uses these values as array indices when the list executes, so a bad key has to be
    // stopped here, while the caller can still be named.
    if (key.topology > kLineList || key.blend > kBlendAdditive || key.depth > kDepthTestWrite) {
        ThrowFormat("%s - key out of range (topology %u, blend %u, depth %u)", caller, unsigned(key.topology),
                    unsigned(key.blend), unsigned(key.depth));
    }
    ThreadState& s = CallerState(caller);
    Gx::DisplayList& list = s.context->GetDisplayList();
    // This must run before the first IdOf: when the list has a new generation it clears the table,
    // and ids taken earlier would then name other objects.
    s.objects.StartRecording(list.Generation());
    const std::uint32_t words[kKeyWords] = {
        s.objects.IdOf(key.view),
        std::uint32_t(key.topology) << 8 | std::uint32_t(key.blend) << 16 | std::uint32_t(key.depth) << 24,
        s.objects.IdOf(key.layout),
        s.objects.IdOf(key.vertexBuffer),
        s.objects.IdOf(key.indexBuffer),
    };
    // Only opaque commands that write depth may be reordered, because the depth buffer settles
    // what is visible. Opaque with kDepthTest is still a barrier, since its result depends on what
    // was drawn before.
    const bool barrier = key.blend != kBlendOpaque || key.depth != kDepthTestWrite;
    return list.AddCommand(barrier, s.clientIndex, words, kKeyWords, payloadSize);
}

}  // namespace

void* AddCommand(const Key& key, const InstanceBlock& block, DrawFunction draw, std::size_t extraBytes)
{
    // The key's layout decides how the payload is read when the list executes, so a command
    // of the other kind would be run as garbage.
    if (key.layout != nullptr || draw == nullptr)
        Throw("BasicDraw::AddCommand() - immediate geometry takes a draw function and no input layout");
    auto* payload =
        static_cast<ImmediatePayload*>(Record("BasicDraw::AddCommand()", key, sizeof(ImmediatePayload) + extraBytes));
    payload->block = block;
    payload->draw = draw;
    // The extra bytes lie directly behind the payload structure, at the address DrawImmediate
    // later passes to the draw function.
    return payload + 1;
}

void AddInstancedCommand(const Key& key, const InstanceBlock& block, std::uint32_t vertexStride,
                         std::uint32_t indexCount)
{
    if (key.layout == nullptr || key.vertexBuffer == nullptr || key.indexBuffer == nullptr)
        Throw("BasicDraw::AddInstancedCommand() - an instanced mesh needs an input layout, a vertex buffer and an "
              "index buffer");
    // The key is recorded before the payload exists, so the structure is built locally and copied
    // into the list's memory.
    void* at = Record("BasicDraw::AddInstancedCommand()", key, sizeof(InstancedPayload));
    const InstancedPayload payload = {block, vertexStride, indexCount};
    std::memcpy(at, &payload, sizeof payload);
}

}  // namespace Ostrel::BasicDraw
