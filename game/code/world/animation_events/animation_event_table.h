#pragma once
// The animation events that play a sound, start an effect at their node, or both.

#include <map>
#include <string>

#include "world/animation_events/animation_events_handler.h"

namespace tal {

std::map<std::string, animation_event_entry> make_animation_event_table();

}  // namespace tal
