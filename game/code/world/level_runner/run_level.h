#pragma once
// Plays one level from its scene file to its end: its music, the world and the player, the frame
// loop with its pause menu, then the closing frames.

#include <boost/shared_ptr.hpp>

#include "world/level_runner/level_context.h"
#include "world/level_runner/level_loop.h"

namespace tal {

// The level's volume must be mounted. Exceptions of the level (a closed window among them) pass
// through after the level, its music and its scene are gone.
level_exit run_level(const level_services& services, const boost::shared_ptr<save_game_level_data>& level,
                     const char* scene_name);

}  // namespace tal
