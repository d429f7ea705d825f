#include <algorithm>

#include "ui/dialog/dialog.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

namespace {

constexpr float ui_width = 1280.0f;
constexpr float ui_height = 720.0f;

// The 1280 x 720 UI space scaled uniformly to fit the window.
void scale_to_window(Ostrel::Ui::Scene& scene)
{
    const Ostrel::Matrix<1, 2, float> size = ui_window_size();
    const float scale = std::min(size.y / ui_height, size.x / ui_width);
    scene.Layer(0)->Root().SetBasis(scale, 0.0f, 0.0f, scale);
}

}  // namespace

int dialog_run(dialog& box, const game_controls& controls, sound_engine& sound, const dialog_tick& tick)
{
    box.result = -1;
    Ostrel::Ui::Scene& scene = box.GetScene();
    // The tick sees the focus that the previous frame's input left.
    do {
        scale_to_window(scene);
        scene.Update();
        if (tick)
            tick(box, box.focus);
        dialog_update(box, controls, sound);
        ui_draw_scene(scene);
        ui_advance_frame();
    } while (box.result < 0);
    return box.result;
}

int dialog_run(dialog& box, const game_controls& controls, sound_engine& sound)
{
    return dialog_run(box, controls, sound, dialog_tick());
}

}  // namespace tal
