#pragma once
// A renderer through which a thread's display list is executed, registered by a subsystem's
// global initialisation. Its index in the client table is the renderer id of its commands.

#include <cstdint>
#include <string>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::Gx {

struct GpuClient {
    // Each callback's first argument is the client's data for the calling thread: what its
    // subsystem's thread initialisation returned.
    using FrameCallback = void (*)(void* data);
    using SetTransformsCallback = void (*)(void* data, const Matrix<4, 4, float>& projection,
                                           const Xfm<3, float>& view);
    using DrawCallback = void (*)(void* data, const std::uint32_t* keyWords, void* const* payloads,
                                  std::uint32_t count);

    std::string name;
    FrameCallback beginFrame;     // when a thread context is made, and at every frame start
    FrameCallback endFrame;       // before the thread's windows present, and when it is destroyed
    FrameCallback beginRenderer;  // when execution switches to this client
    SetTransformsCallback setTransforms;
    DrawCallback draw;          // once per batch of equal commands
    FrameCallback endRenderer;  // when execution leaves this client, and after the last batch
};

using LastRenderCallback = void (*)();

}  // namespace Ostrel::Gx
