#pragma once
// The game's own mouse cursor, "pc_cursor.image", drawn by the main window's mouse callback while
// the mouse is inside the window. Screens that use the mouse install it with
// Ostrel::Gx::Window::SetMouseCallback; screens without a cursor install an empty callback.

#include "Win/Math/Matrix.h"

namespace tal {

// The mouse position is in the window's 2-D view space. The image is taken on the first call and
// held for the rest of the run, so it must be among the data mounted before the first screen.
void draw_mouse_cursor(const Ostrel::Matrix<1, 2, float>& position);

}  // namespace tal
