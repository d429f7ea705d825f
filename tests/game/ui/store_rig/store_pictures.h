#pragma once
// The pictures the store screens load, written into the rig's data folder: plain centred
// rectangles of the sizes the layouts are made for.

#include "game/ui/rig/ui_rig.h"

namespace uitest {

void write_store_pictures(const ui_rig& rig);

}  // namespace uitest
