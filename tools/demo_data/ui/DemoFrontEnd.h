#pragma once

#include <vector>

#include "support/DemoVolume.h"

// The pictures of the front-end screens, for "front_end.vol", each with its origin at its centre:
// the screen frame "screenFrame.image" (1280 x 720, bars along the top and the bottom), the back
// arrow "navArrow_left.image", the blank "empty.image" of a disabled action button, and the key
// prompts "button_escape.image" and "button_enter.image" (key caps) and "button_b_prev.image"
// and "button_a_next.image" (pad buttons).
std::vector<DemoFile> FrontEndPictures();
// "navOption.image", the action button of the menus, which screens inside a level use too.
DemoFile NavOptionPicture();
