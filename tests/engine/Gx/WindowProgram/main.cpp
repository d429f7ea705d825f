// Opens the main window at 128x128 with a 16:9 letterbox and renders frames of one colour
// until the window is closed; with the platform's test hooks it runs and ends by itself.

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Win/Os/Runner.h"

namespace {

void Main()
{
    Ostrel::Gx::MainWindowParams params;
    params.title = "Talvenor";
    params.width = 128;
    params.height = 128;
    params.aspect = 16.0f / 9.0f;
    params.altEnterToggles = 1;
    auto window = Ostrel::Gx::CreateMainWindow(params);
    window->SetAspectRatio(16.0f / 9.0f);
    window.reset();
    for (;;) {
        Ostrel::Gx::ClearRenderTarget(0x3366CC);
        Ostrel::AdvanceFrame();
    }
}

}  // namespace

int main()
{
    return Ostrel::RunMain(Main);
}
