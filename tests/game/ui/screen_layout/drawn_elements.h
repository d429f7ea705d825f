#pragma once
// What one frame of a scene draws through basic drawing, read from the recording drawing device
// as it carries the frame out: every glyph and every picture, each as the rectangle it covers in
// the scene's units (the window's pixels from its centre, y up), in the order drawn. Each is
// drawn as quads, and quads of one texture page go out together: a glyph is one quad, and a
// picture larger than an atlas piece is several, its tiles, so quads drawn one after another
// that tile a rectangle without gap or overlap are taken as one picture.

#include <memory>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Ui/Scene/Scene.h"
#include "d3d11/recording.h"

namespace uitest {

struct drawn_rect {
    float x0, y0, x1, y1;
};

class draw_capture {
public:
    // Installs the recording device and makes the thread's graphics context on it.
    draw_capture();
    ~draw_capture();
    draw_capture(const draw_capture&) = delete;
    draw_capture& operator=(const draw_capture&) = delete;

    // Layer 0 of the scene drawn and carried out as one frame.
    std::vector<drawn_rect> draw(Ostrel::Ui::Scene& scene);

private:
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
};

}  // namespace uitest
