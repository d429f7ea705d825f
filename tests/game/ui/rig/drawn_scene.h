#pragma once
// A scene's layer 0 drawn for real (the OpenGL driver, offscreen) into a 1280 x 720 target cleared
// to black, one UI unit a pixel with the origin at the centre, and read back: where a screen's
// text and pictures actually land. Tests that use it register the driver environment.

#include <memory>

#include "Gx/Context/ThreadContext.h"
#include "Ui/Scene/Scene.h"
#include "engine/Gx/Support/offscreen_target.h"

namespace uitest {

class drawn_scene {
public:
    static constexpr int width = 1280;
    static constexpr int height = 720;

    drawn_scene();

    void draw(Ostrel::Ui::Scene& scene);
    // Whether a pixel of the UI-space rectangle [x0, x1) x [y0, y1) (y up) is near white.
    bool lit(int x0, int x1, int y0, int y1) const;
    // The same over the whole width.
    bool lit_rows(int y0, int y1) const { return lit(-width / 2, width / 2, y0, y1); }

private:
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
    Ostrel::Testing::OffscreenTarget m_target;
};

}  // namespace uitest
