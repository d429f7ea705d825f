#pragma once
// The 3-D views the game's store screens show: the menus' planet behind them and the player's
// character.

#include "ui/store_frame/store_views.h"

namespace tal {

store_views game_store_views();

}  // namespace tal
