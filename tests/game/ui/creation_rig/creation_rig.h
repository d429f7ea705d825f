#pragma once
// The UI rig (game/ui/rig) set up for the character creation screens: the front-end screens'
// content (game/ui/front_end_content, with its recording drawing device) and, beside it, the demo
// data set's characters, skins, swatches and pictures; save slot 0 as the current slot.

#include "Gfx/Model/Model.h"
#include "game/ui/front_end_content/front_end_content.h"
#include "game/ui/rig/ui_rig.h"
#include "services/save/save_game_initializing.h"

namespace tal {
class save_game_data;
}

namespace uitest {

class creation_rig {
public:
    creation_rig();

    // The slot's species and skin, with the species' body parts of the mask equipped and every
    // other body item cleared.
    void set_character(int species, int skin, unsigned parts);
    int state(int category, int item) const;

    ui_rig ui;
    front_end_content content{ui.data()};
    tal::save_game_data* slot;
    // Handed to the screens, which do not use it.
    tal::save_game_initializing save{{}, {}, {}};
};

// The model of the species' body part, held so that the skin a screen puts on it outlives the
// screen.
class held_part {
public:
    held_part(int species, int part);
    // The name of the skin texture on it, as last put on.
    const char* skin() const;

private:
    Ostrel::Reference<Ostrel::Model> m_model;
};

}  // namespace uitest
