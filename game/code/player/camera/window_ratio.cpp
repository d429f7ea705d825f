/*
 * Reads the window's size and returns its proportion, guarding the division against zero height.
 */
#include "player/camera/window_ratio.h"

#include "Gx/RenderTarget/RenderTarget.h"

namespace tal {

float window_ratio()
{
    const float width = Ostrel::Gx::GetWindowWidthF(), height = Ostrel::Gx::GetWindowHeightF();
    return width > 0.0f && height > 0.0f ? width / height : wide_ratio;
}

}  // namespace tal
