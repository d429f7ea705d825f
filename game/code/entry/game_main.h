#pragma once
// Game main: opens the window, sets the frame rate, light and languages, mounts the boot volume,
// creates the services, shows the boot splashes, loads the save and enters the game flow.

#include "Win/DataFile/DataFile.h"
#include "world/level_runner/level_context.h"

namespace tal {

// Opens the game window, sets the frame rate, light and languages and mounts the boot volume,
// which stays mounted while the returned handle lives.
Ostrel::Reference<Ostrel::DataFile::Volume> open_game();

// What the game's levels are played with: the services, the game's entity classes and its player.
level_services game_level_services(const boost::shared_ptr<debug_options>& debug,
                                   const boost::shared_ptr<game_controls>& controls,
                                   const boost::shared_ptr<sound_engine>& sound,
                                   const boost::shared_ptr<localization>& texts);

// Never returns normally: the game flow loops for ever, and the process ends through the title
// screen's exit, a closed window (Ostrel::xCancelThread) or an error.
void run_game();

}  // namespace tal
