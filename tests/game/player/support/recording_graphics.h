#pragma once
// Drawing for the calling thread over the recording backend, so that models and textures load
// without a display; undone at destruction.

#include <memory>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"

namespace player_test {

class recording_graphics {
public:
    recording_graphics();
    ~recording_graphics();
    recording_graphics(const recording_graphics&) = delete;
    recording_graphics& operator=(const recording_graphics&) = delete;

private:
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
};

}  // namespace player_test
