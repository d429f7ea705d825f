/*
 * Holds what the viewer's modes share: the start flag, the opening of the window and the status
 * line. A mode calls OpenWindow before it loads or draws, then DrawStatusLine in each frame ahead
 * of AdvanceFrame.
 */
#include "Modes.h"

#include "Gx/DevText/DevText.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Win/Os/Format.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace viewer {

bool g_started = false;

void OpenWindow(const std::string& title)
{
    Ostrel::Gx::MainWindowParams params;
    params.title = title;
    params.width = 960;
    params.height = 540;
    params.aspect = 16.0f / 9.0f;
    auto window = Ostrel::Gx::CreateMainWindow(params);
    window->SetAspectRatio(16.0f / 9.0f);
    // The local handle is not needed further; the modes reach the window through the Gx functions.
    window.reset();
    Ostrel::Gx::SetTargetFrameRate(60.0f);
}

void DrawStatusLine(const std::string& text)
{
    // The average comes once a second; until then the last frame's rate.
    const Ostrel::ThreadContextRecord& record = *Ostrel::ThreadContextRecord::Current();
    const float rate = record.averageFrameRate > 0.0f ? record.averageFrameRate : record.frameRateFloat;
    const std::string line = Ostrel::FormatString("%s  %.1f fps", text.c_str(), double(rate));
    Ostrel::Xfm<2, float> corner;
    corner.Identity();
    // Positions count from the window's centre, y upwards, so 960 x 540 puts the corner at (-472,
    // 262).
    corner.t = {-Ostrel::Gx::GetWindowWidthF() / 2.0f + 8.0f, Ostrel::Gx::GetWindowHeightF() / 2.0f - 8.0f};
    Ostrel::DevText::SelectFont(1);
    Ostrel::DevText::SetBackdrop(true);
    Ostrel::DevText::Draw(corner, line.c_str(), -1, Ostrel::DevText::kNoWrap, 0,
                          Ostrel::DevText::kAnchorLeft | Ostrel::DevText::kAnchorTop);
}

}  // namespace viewer
