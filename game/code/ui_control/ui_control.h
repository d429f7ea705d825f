#pragma once
// The menus and cutscenes: the building blocks every screen uses, the message boxes, and every
// screen function with the arguments and results its callers rely on. A screen is a function that
// runs its own frame loop in the UI scene it is given and returns an integer result.

#include <boost/shared_ptr.hpp>

#include "Ui/Scene/Scene.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/input_mode/input_mode.h"
#include "ui/new_items/new_items.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;
class save_game_initializing;

inline constexpr int screen_back = dialog_back_id;
inline constexpr int screen_keep = dialog_confirm_focus_id;
// The item screen's "back to the store, store flag set".
inline constexpr int item_select_to_store = 999990;

// Message boxes (game/code/ui/message_box): a framed text in "messageBox.image" with up to two
// buttons, a dialog of its own in the scene of the screen below, which keeps being drawn and
// animated but takes no input.

// The box without running it: a null label leaves its button out (999997 the first, 999999 the
// second, which comes only with the first). The focus starts on the first button.
boost::shared_ptr<dialog> make_message_box(Ostrel::Ui::Scene& scene, const char* text, const char* first_label,
                                           const char* second_label);
// Kind 0 "ok", 1 "ok" and "cancel", 2 "yes" and "no"; true when the first button was chosen.
// Any other kind throws std::invalid_argument: a box without buttons is message_box_notice.
bool message_box_ask(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     const char* text, int kind);
// One "ok" button; returns once it has been chosen.
void message_box_ok(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    const char* text);
// A box without buttons, its text 40 units above the centre, shown while the caller runs its own
// frames; it never finishes by itself and goes when the pointer is released.
boost::shared_ptr<dialog> message_box_notice(Ostrel::Ui::Scene& scene, const char* text);

// Front-end screens, each run by the front end in a scene it makes and tears down.

// 999998 to start, 999999 when leaving the game was chosen and confirmed.
int run_start_screen(game_controls& controls, sound_engine& sound, Ostrel::Ui::Scene& scene, const localization& texts);
// The save slot 0 to 2, or 999999.
int run_main_menu(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                  save_game_initializing& save);
// 5 levels, 6 store, 3 options, 999999.
int run_select_mode_screen(game_controls& controls, sound_engine& sound, const localization& texts,
                           Ostrel::Ui::Scene& scene, int focus);
// World 1 to 4, or 999999.
int run_world_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     int focus);
// A slot of the world that the current save slot has unlocked, or 999999.
int run_level_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     int world);
// 5 to 10 a clothing category, 11 the body, 12 the chips, 999999 to leave the store.
int run_char_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    save_game_initializing& save, bool store_flag, int focus);
// The category it was given (0 to 5), as the store's focus.
int run_item_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    save_game_initializing& save, int category);
// Character creation's body select and skin select: 999998 when a body (a skin) was confirmed
// and stored in the current slot, 999999 for back.
int run_model_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     save_game_initializing& save);
int run_skin_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    save_game_initializing& save);
// Always 999999.
int run_chips_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     save_game_initializing& save);
// 999999; the last argument has no effect.
int run_options(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                int unused);

// The pause menu's options page over the level, until "OK" or back; always 999999. The last
// argument has no effect.
int run_in_game_options(game_controls& controls, sound_engine& sound, const localization& texts,
                        Ostrel::Ui::Scene& scene, int unused);
// The bindings of the player's actions with one "OK" button; returns once it is confirmed or
// backed out of. The last argument has no effect.
void run_controls_screen(game_controls& controls, sound_engine& sound, const localization& texts,
                         Ostrel::Ui::Scene& scene, int unused);
// The scrolling credits in a loop of their own (jump, interact and skip steer them), then 10 more
// frames.
void run_credits_screen(const game_controls& controls);
// The rows of "CinematicDialogs.text" named from the prefix, until the last is done or skip is
// pressed; returns with the screen opening again.
void run_cinematic_dialog(Ostrel::Ui::Scene& scene, const char* prefix,
                          const boost::shared_ptr<game_controls>& controls,
                          const boost::shared_ptr<sound_engine>& sound);
// 0 to resume (also for pause or back), 2 when quitting was confirmed. The level's scene is
// updated and drawn behind the menu.
int run_pause_menu(game_controls& controls, sound_engine& sound, const localization& texts,
                   Ostrel::Ui::Scene& level_scene);

}  // namespace tal
