#pragma once
// The UI rig (game/ui/rig) set up for the character creation screens: the demo data set's
// characters, skins, swatches and pictures beside the rig's own pictures, fonts and texts, plain
// pictures for the screen frame's, a graphics context over the recording back end that the
// screens load models and textures into, and save slot 0 as the current slot.

#include <memory>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/ui/rig/ui_rig.h"
#include "services/save/save_game_initializing.h"

namespace tal {
class save_game_data;
}

namespace uitest {

class creation_rig {
    std::shared_ptr<platform::d3d11::Recorder> m_recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;

public:
    creation_rig();
    ~creation_rig();

    // The slot's species and skin, with the species' body parts of the mask equipped and every
    // other body item cleared.
    void set_character(int species, int skin, unsigned parts);
    int state(int category, int item) const;

    ui_rig ui;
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
