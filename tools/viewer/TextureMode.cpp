/*
 * Shows one texture as a centred quad, scaled to the window in every frame so that it follows a
 * resize. The texture is loaded before g_started is set.
 */
#include <algorithm>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Texture/Texture.h"
#include "Modes.h"
#include "Win/Os/Format.h"

namespace viewer {

void ShowTexture(const std::string& name)
{
    OpenWindow("Texture viewer - " + name);
    const Ostrel::Reference<Ostrel::Texture> texture = Ostrel::GetTextureByName(name.c_str());
    g_started = true;
    for (;;) {
        const float width = Ostrel::Gx::GetWindowWidthF();
        const float height = Ostrel::Gx::GetWindowHeightF();
        Ostrel::Gx::ClearRenderTarget(0x303030);

        // Fit the picture below the text line, keeping its proportions.
        const float room = height - 48.0f;
        // Small textures are enlarged too: 256 x 128 in a 960 x 540 window gives min(3.625, 3.84)
        // = 3.625, drawn at 928 x 464.
        const float scale = std::min((width - 32.0f) / texture->GetWidthF(), room / texture->GetHeightF());
        Ostrel::Xfm<2, float> centre;
        centre.Identity();
        // Moving down 16 leaves at least 40 pixels above and 8 below.
        centre.t = {0.0f, -16.0f};
        Ostrel::GfxPrimitives::DrawQuad2D(centre, texture->GetWidthF() * scale, texture->GetHeightF() * scale,
                                          texture.Get(), 0xFFFFFF, 255);
        DrawStatusLine(Ostrel::FormatString("%s  %d x %d", name.c_str(), texture->GetWidth(), texture->GetHeight()));
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer
