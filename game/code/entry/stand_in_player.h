#pragma once
// Until the player and its avatar exist, levels are played by this stand-in: it stands at the
// level's start under the follow camera, so that the level can be seen, and leaves the level when
// "back" is pressed.

#include "world/level_runner/runner_player.h"

namespace tal {

boost::shared_ptr<runner_player> make_stand_in_player(const player_services& services);

}  // namespace tal
