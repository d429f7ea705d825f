#pragma once
// The character screen: the character on its turntable and eight category boxes (six clothing
// categories with their "new" marks, the body and the chips), built with the 3-D views its
// caller makes; tal::run_char_select runs it with the game's own.

#include <array>
#include <boost/shared_ptr.hpp>

#include "Ui/Scene/Scene.h"
#include "ui/controls/controls.h"
#include "ui/store_frame/store_prompts.h"
#include "ui/store_frame/store_views.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;
struct dialog;

inline constexpr int first_category_box_id = 5;
inline constexpr int category_box_count = 8;

struct char_screen {
    boost::shared_ptr<void> background;
    boost::shared_ptr<dialog> box;
    boost::shared_ptr<turning_character> character;
    store_prompts prompts;
    // Of the six clothing categories.
    std::array<boost::shared_ptr<image_control>, 6> new_marks;
};

// The focus on box focus index + 5.
void build_char_screen(char_screen& screen, const localization& texts, Ostrel::Ui::Scene& scene, int focus_index,
                       const store_views& views);
// The id of the box chosen (5 to 10 a clothing category, 11 the body, 12 the chips) or 999999.
int run_char_screen(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    int focus_index, const store_views& views);

}  // namespace tal
