#include "Gx/Modules/Modules.h"

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/DevText/DevText.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/RenderTarget/RenderTargetClient.h"

namespace Ostrel::Gx {

void RegisterEngineModules()
{
    RenderTargetClient::Register();
    DevText::Register();
    GfxPrimitives::Register();
    BasicDraw::Register();
    GfxSubsystem::Register();
}

}  // namespace Ostrel::Gx

// Named by the library's link options, so the linker keeps this object although nothing calls
// into it.
extern "C" {
extern const bool ostrel_gx_modules_registered;
const bool ostrel_gx_modules_registered = (Ostrel::Gx::RegisterEngineModules(), true);
}
