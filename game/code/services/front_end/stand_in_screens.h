#pragma once
// Plain stand-ins of the menu screens, the pause menu, the cinematic dialog and the credits, until
// each is built for real: each shows its name and its choices as a plain menu and returns the
// codes its callers expect. Back (escape, the pad's back button) returns screen_back wherever a
// screen can be left. The message boxes they ask come with the stand-in menu.

#include "Ui/Scene/Scene.h"
#include "services/stand_in_menu/message_box.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;
class save_game_initializing;

inline constexpr int screen_back = 999999;
inline constexpr int screen_keep = 999998;
// The item screen's "back to the store, store flag set".
inline constexpr int item_select_to_store = 999990;

// 999998 to start, 999999 when leaving the game was chosen and confirmed.
int run_start_screen(game_controls* controls, sound_engine* sound, Ostrel::Ui::Scene* scene, localization* texts);
// The save slot 0 to 2, or 999999.
int run_main_menu(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                  save_game_initializing* save);
// 5 levels, 6 store, 3 options, 999999.
int run_select_mode_screen(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                           int focus);
// World 1 to 4, or 999999.
int run_world_select(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                     int focus);
// A slot of the world that the current save slot has unlocked, or 999999.
int run_level_select(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                     int world);
// 5 to 10 a clothing category, 11 the body, 12 the chips, 1 or 999999 to leave the store.
int run_char_select(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                    save_game_initializing* save, bool store_flag, int focus);
// The category 0 to 5 as the store's focus, or 999999.
int run_item_select(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                    save_game_initializing* save, int category);
// The species chosen (stored in the current slot), 999998 to keep it, or 999999.
int run_model_select(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                     save_game_initializing* save);
// The skin chosen (stored in the current slot), 999998 to keep it, or 999999.
int run_skin_select(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                    save_game_initializing* save);
// 1 when done, 999999.
int run_chips_select(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                     save_game_initializing* save);
// 999999.
int run_options(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene, int);
void run_credits_screen(game_controls* controls);
// Shows the rows prefix + "_01", "_02"... of "CinematicDialogs.text" one by one until the last is
// confirmed or skip is pressed, and returns with the screen opening again.
void run_cinematic_dialog(Ostrel::Ui::Scene* scene, const char* name, game_controls* controls, sound_engine* sound);
// 0 to resume (also for pause or back), 2 when quitting was confirmed. The level's scene is
// updated and drawn behind the menu.
int run_pause_menu(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* level_scene);
}  // namespace tal
