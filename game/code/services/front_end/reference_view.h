#pragma once
// The game's 2-D space: screens, the boot splashes and the level's 2-D pass lay out in 1280 x 720
// and are scaled uniformly to fit the window.

namespace tal {

// Sets the 2-D view transform to that uniform scale of the current window, with no translation.
void set_reference_view();

}  // namespace tal
