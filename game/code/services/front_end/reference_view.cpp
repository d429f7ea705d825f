/*
 * Computes the 2-D view scale as the smaller window ratio: 1920 x 1200 gives min(1.5, 1.67), so
 * 1.5.
 */
#include "services/front_end/reference_view.h"

#include <algorithm>

#include "Gx/RenderTarget/RenderTarget.h"

namespace tal {

void set_reference_view()
{
    const float scale = std::min(Ostrel::Gx::GetWindowWidthF() / 1280.0f, Ostrel::Gx::GetWindowHeightF() / 720.0f);
    Ostrel::Xfm<2, float> view;
    view.Identity();
    view.basis.m[0][0] = view.basis.m[1][1] = scale;
    Ostrel::Gx::SetViewXfm2D(view);
}

}  // namespace tal
