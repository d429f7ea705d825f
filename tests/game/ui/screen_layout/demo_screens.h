#pragma once
// Each screen of the menus and cutscenes started in the demo screen rig as the game starts it, for
// the tables that run every screen.

#include "demo_screen_rig.h"

namespace uitest::demo_screens {

using start = boost::function<void(demo_screen_rig&)>;

// The save slot of the index started, with every level of the campaign open.
void play_slot(int index);

void title(demo_screen_rig& r);
void file_select(demo_screen_rig& r);
// The hub with the levels focused.
void hub(demo_screen_rig& r);
// Focused on the second world.
void world_select(demo_screen_rig& r);
// The second world's levels.
void level_select(demo_screen_rig& r);
void options(demo_screen_rig& r);
void body_select(demo_screen_rig& r);
void coat_select(demo_screen_rig& r);
void store_categories(demo_screen_rig& r);
void hats(demo_screen_rig& r);
void chips(demo_screen_rig& r);
void pause_menu(demo_screen_rig& r);
void in_game_options(demo_screen_rig& r);
void controls(demo_screen_rig& r);
// A box of the kind (0 "ok", 1 "ok" and "cancel", 2 "yes" and "no") with the text of the key.
start message_box(int kind, const char* text_key);
void first_cinematic(demo_screen_rig& r);
void credits(demo_screen_rig& r);

}  // namespace uitest::demo_screens
