// The HUD mode: the game's heads-up display over a cleared frame, in the 1280 x 720 UI space
// scaled to the window. It plays a boss level for eight seconds (health and the boss value drain
// and refill, coins count up, the objective circles the avatar so that the arrow follows it, and
// the boss meter slides in and out), then the result screen for three seconds, and again.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Modes.h"
#include "Win/Os/Format.h"
#include "player/hud/hud.h"
#include "services/front_end/reference_view.h"

namespace viewer {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr unsigned kLevelFrames = 480;
constexpr unsigned kCycleFrames = kLevelFrames + 180;
constexpr unsigned kBossMeterFrom = 60, kBossMeterTo = 360;

// Centred pixels scaled uniformly so that 1280 x 720 fits the window.
void SetUiSpace()
{
    Ostrel::Gx::SetPixelProjection();
    tal::set_reference_view();
}

}  // namespace

void ShowHud()
{
    OpenWindow("HUD viewer");
    const boost::shared_ptr<tal::hud> hud = tal::make_hud();
    g_started = true;
    for (unsigned frame = 0;; ++frame) {
        Ostrel::Gx::ClearRenderTarget(0x305070);
        SetUiSpace();
        const unsigned step = frame % kCycleFrames;
        const int coins = int(step) * 23;
        std::string state;
        if (step < kLevelFrames) {
            const float t = float(step);
            const float health = 50.0f + 50.0f * std::cos(t * kTwoPi / 240.0f);
            const float angle = t * kTwoPi / 300.0f;
            const Ostrel::Matrix<1, 3, float> objective = {std::cos(angle), 0.0f, std::sin(angle)};
            const float boss = 0.5f + 0.5f * std::cos(t * kTwoPi / 200.0f);
            hud->draw_boss_level(health, 100.0f, coins, objective, false, 0, boss,
                                 step >= kBossMeterFrom && step < kBossMeterTo);
            state = Ostrel::FormatString("boss level: health %.0f, boss %.2f", double(health), double(boss));
        } else {
            hud->draw_level_complete(coins, int(frame / 60));
            state = "level complete";
        }
        Ostrel::Gx::SetPixelProjection();
        DrawStatusLine("HUD: " + state);
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer
