#include "game/ui/rig/drawn_scene.h"

#include <algorithm>

namespace uitest {

namespace {

constexpr int bright = 200;

}  // namespace

drawn_scene::drawn_scene() : m_context(Ostrel::Gx::ThreadContext::MakeRef()), m_target(*m_context, width, height) {}

void drawn_scene::draw(Ostrel::Ui::Scene& scene)
{
    m_target.Begin(0x000000);
    scene.Layer(0)->Draw();
    m_target.Finish();
}

bool drawn_scene::lit(int x0, int x1, int y0, int y1) const
{
    // The pixel covering the unit square above and right of (x, y) is column x + 640, row 359 - y.
    for (int y = std::max(y0, -height / 2); y < std::min(y1, height / 2); ++y)
        for (int x = std::max(x0, -width / 2); x < std::min(x1, width / 2); ++x) {
            const auto p = m_target.Pixel(x + width / 2, height / 2 - 1 - y);
            if (p[0] > bright && p[1] > bright && p[2] > bright)
                return true;
        }
    return false;
}

}  // namespace uitest
