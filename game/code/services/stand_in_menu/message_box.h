#pragma once
// Plain stand-ins of the modal message boxes, made of the stand-in menu, until the real boxes are
// built: the text over its buttons, run in the caller's scene until one is chosen.

#include "Ui/Scene/Scene.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

inline constexpr int message_box_first_button = 999997;

// Kind 0 "ok", 1 "ok" and "cancel", 2 "yes" and "no", others no button (only back ends the box).
// True when the first button was chosen.
bool message_box_ask(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                     const char* text, int kind);
// One "ok" button; returns 999997 when it is chosen.
int message_box_ok(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                   const char* text, int flag);

}  // namespace tal
