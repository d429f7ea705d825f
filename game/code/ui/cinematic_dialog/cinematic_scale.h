#pragma once
// The cutscene is laid out for a 1280 x 720 window and drawn scaled uniformly to fit the window.

#include <algorithm>

#include "Ui/Visible/Xfm2.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

inline float cinematic_scale()
{
    const Ostrel::Matrix<1, 2, float> size = ui_window_size();
    return std::min(size.y / 720.0f, size.x / 1280.0f);
}

// A uniform scale about the origin.
inline Ostrel::Ui::Xfm2 scaled_xfm(float scale)
{
    Ostrel::Ui::Xfm2 xfm = Ostrel::Ui::IdentityXfm2();
    xfm.basis.m[0][0] = scale;
    xfm.basis.m[1][1] = scale;
    return xfm;
}

}  // namespace tal
