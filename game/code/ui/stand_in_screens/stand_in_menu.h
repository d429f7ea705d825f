#pragma once
// The plain menu the stand-in screens are made of: a title over a column of buttons in a UI
// scene. Up and down (keys, pad or stick) move the highlight, the mouse highlights the button under
// it, confirm or a click chooses, and back leaves when the menu has a back result.

#include <optional>
#include <string>
#include <vector>

#include "Ui/Scene/Scene.h"

namespace tal {

class game_controls;
struct sound_engine;

struct menu_choice {
    std::string label;
    int result;
};

struct stand_in_menu {
    std::string title;
    std::vector<menu_choice> choices;
    // The choice highlighted first; kept within the choices.
    int focus = 0;
    // What back returns; without one, back does nothing.
    std::optional<int> back;
};

// Runs frames until a choice is made and returns its result; without a sound engine it is silent. The scene keeps the
// menu's controls until the scene goes.
int run_stand_in_menu(game_controls* controls, sound_engine* sound, Ostrel::Ui::Scene& scene,
                      const stand_in_menu& menu);

}  // namespace tal
