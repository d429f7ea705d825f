#include "services/cursor/mouse_cursor.h"

#include "Gfx/Image/Image.h"

namespace tal {

void draw_mouse_cursor(const Ostrel::Matrix<1, 2, float>& position)
{
    // Never released: the cursor may be drawn until the process ends.
    static Ostrel::Image* const cursor = Ostrel::Image::GetByName("pc_cursor.image").Detach();
    Ostrel::Matrix<3, 2, float> placement = {};
    placement.m[0][0] = placement.m[1][1] = 1.0f;
    placement.m[2][0] = position.x;
    placement.m[2][1] = position.y;
    cursor->Draw(placement, 0xFFFFFF, 255, 0);
}

}  // namespace tal
