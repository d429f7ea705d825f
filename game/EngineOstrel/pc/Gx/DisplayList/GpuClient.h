#pragma once
// A GPU client: a renderer through which display lists are executed. Its index in the global
// context's client table is the renderer id its commands carry; index 0 is "<null>". Every
// callback takes the client's data for the calling thread first (what its subsystem's thread
// initialisation returned). A null callback does nothing.

#include <cstdint>
#include <string>

#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::Gx {

struct GpuClient {
    std::string name;
    // At thread-context creation and at every frame start.
    void (*beginFrame)(void* data) = nullptr;
    // Before the thread's windows are presented, and when the thread context goes.
    void (*endFrame)(void* data) = nullptr;
    // When execution switches to this client.
    void (*beginRenderer)(void* data) = nullptr;
    // When the next batch's projection or view differs from the last ones passed; both are
    // owned by the display list.
    void (*setTransforms)(void* data, const Matrix<4, 4, float>& projection, const Xfm<3, float>& view) = nullptr;
    // Once per batch: the first command's key words, the batch's payloads and their count.
    void (*draw)(void* data, const std::uint32_t* keys, void* const* payloads, std::uint32_t count) = nullptr;
    // When execution leaves this client, and after the last batch.
    void (*endRenderer)(void* data) = nullptr;
};

}  // namespace Ostrel::Gx
