/*
 * Installs the recorder before making the thread context, and takes both down in the reverse
 * order.
 */
#include "game/player/support/recording_graphics.h"

namespace player_test {

recording_graphics::recording_graphics()
{
    platform::d3d11::InstallBackend(m_recorder);
    m_context = Ostrel::Gx::ThreadContext::MakeRef();
}

recording_graphics::~recording_graphics()
{
    // The context goes while its backend is still installed.
    m_context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

}  // namespace player_test
