#pragma once

#include <vector>

#include "support/DemoVolume.h"

// The pictures of the front-end screens, for "front_end.vol", each with its origin at its centre:
// the screen frame "screenFrame.image" (1280 x 720, bars along the top and the bottom), the back
// arrow "navArrow_left.image", the blank "empty.image" of a disabled action button, and the key
// prompts "button_escape.image" and "button_enter.image" (key caps) and "button_b_prev.image"
// and "button_a_next.image" (pad buttons); the title's logo, start button and two characters
// ("titleCharacter_1.image", "titleCharacter_2.image"); the file select's entries and icons; the
// hub's pictures, banner and "new" mark; the four worlds, their locked pictures and the two logos
// ("worldLogo_1.image", "worldLogo_2.image"); the level select's boxes, lock, icons, go arrow and
// the 16 level backdrops (1280 x 720).
std::vector<DemoFile> FrontEndPictures();
// "navOption.image", the action button of the menus, which screens inside a level use too.
DemoFile NavOptionPicture();
