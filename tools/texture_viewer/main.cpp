// texture_viewer: shows a .texture data file in the engine's game window, scaled to fit, with a
// line of developer text giving its name, size and the frame rate, until the window is closed.
//
//   texture_viewer [--data folder] name.texture
//
// The file is found as every data file is (volumes, then loose files in the data folder);
// --data names the data folder. With the platform's test hooks (OSTREL_CAPTURE_DIR,
// OSTREL_CLOSE_AFTER_FRAMES) it runs headless and writes its frames as PNG files.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Gx/DevText/DevText.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Texture/Texture.h"
#include "Gx/Window/Window.h"
#include "Win/Os/Format.h"
#include "Win/Os/Runner.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace {

std::string g_name;
bool g_failed = true;

void Main()
{
    Ostrel::Gx::MainWindowParams params;
    params.title = "Texture viewer - " + g_name;
    params.width = 960;
    params.height = 540;
    params.aspect = 16.0f / 9.0f;
    auto window = Ostrel::Gx::CreateMainWindow(params);
    window->SetAspectRatio(16.0f / 9.0f);
    window.reset();
    Ostrel::Gx::SetTargetFrameRate(60.0f);

    const Ostrel::Reference<Ostrel::Texture> texture = Ostrel::GetTextureByName(g_name.c_str());
    g_failed = false;
    for (;;) {
        const float width = Ostrel::Gx::GetWindowWidthF();
        const float height = Ostrel::Gx::GetWindowHeightF();
        Ostrel::Gx::ClearRenderTarget(0x303030);

        // Fit the picture below the text line, keeping its proportions.
        const float room = height - 48.0f;
        const float scale = std::min((width - 32.0f) / texture->GetWidthF(), room / texture->GetHeightF());
        Ostrel::Xfm<2, float> centre;
        centre.Identity();
        centre.t = {0.0f, -16.0f};
        Ostrel::GfxPrimitives::DrawQuad2D(centre, texture->GetWidthF() * scale, texture->GetHeightF() * scale,
                                          texture.Get(), 0xFFFFFF, 255);

        // The average comes once a second; until then the last frame's rate.
        const Ostrel::ThreadContextRecord& record = *Ostrel::ThreadContextRecord::Current();
        const float rate = record.averageFrameRate > 0.0f ? record.averageFrameRate : record.frameRateFloat;
        const std::string line = Ostrel::FormatString("%s  %d x %d  %.1f fps", g_name.c_str(), texture->GetWidth(),
                                                      texture->GetHeight(), double(rate));
        Ostrel::Xfm<2, float> corner;
        corner.Identity();
        corner.t = {-width / 2.0f + 8.0f, height / 2.0f - 8.0f};
        Ostrel::DevText::SelectFont(1);
        Ostrel::DevText::SetBackdrop(true);
        Ostrel::DevText::Draw(corner, line.c_str(), -1, Ostrel::DevText::kNoWrap, 0,
                              Ostrel::DevText::kAnchorLeft | Ostrel::DevText::kAnchorTop);
        Ostrel::AdvanceFrame();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc == 4 && std::string(argv[1]) == "--data") {
        ::setenv("OSTREL_RESOURCE_PATH", argv[2], 1);
        first = 3;
    }
    if (argc - first != 1) {
        std::fprintf(stderr, "usage: texture_viewer [--data folder] name.texture\n");
        return 2;
    }
    g_name = argv[first];
    Ostrel::RunMain(Main);
    return g_failed ? 1 : 0;
}
