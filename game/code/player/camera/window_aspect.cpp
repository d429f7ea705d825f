/*
 * Divides the window's width by its height, giving wide_aspect unless both are positive.
 */
#include "player/camera/window_aspect.h"

#include "Gx/RenderTarget/RenderTarget.h"

namespace tal {

float window_aspect()
{
    const float width = Ostrel::Gx::GetWindowWidthF(), height = Ostrel::Gx::GetWindowHeightF();
    return width > 0.0f && height > 0.0f ? width / height : wide_aspect;
}

}  // namespace tal
