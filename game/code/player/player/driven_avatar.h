#pragma once
// The game's avatar behind the player's view of it.

#include <boost/shared_ptr.hpp>

#include "player/player/player_avatar.h"

namespace tal {

class avatar;

boost::shared_ptr<player_avatar> drive_avatar(const boost::shared_ptr<avatar>& avatar);

}  // namespace tal
