#pragma once
// The level select's tick, which shows the focused level's picture and best values.

#include <boost/shared_ptr.hpp>

#include "ui/screen_frame/screen_frame.h"

namespace tal {

inline constexpr int first_level_box_id = 5;
inline constexpr int level_slots = 4;
inline constexpr int go_button_id = 2;

// The backdrop of a world's level slot.
const char* level_background(int world, int level);

// Once per frame, and at once after a selection: the cursor as the input device wants it; the
// level is the focused box's, else the selected one (-1 for none); with a level, its backdrop and
// its best time and coins in the current slot, without one 0 and 00:00 under the picture shown.
void show_level_details(const dialog& box, image_control& background, int world, const screen_font& xs,
                        Ostrel::Ui::VisibleText& time, Ostrel::Ui::VisibleText& coins, int selected);

}  // namespace tal
