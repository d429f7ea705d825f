#pragma once
// A level event as data writes it: an optional "+" or "-", the name, then optionally "!" and a
// delay in seconds ("+Drop_Cage!1.5", "+Wire1", "GLOBAL_PAUSE_SOUND_SOURCES").

#include "services/re/name.h"

namespace tal {

struct event {
    enum flag { set_flag = 1, clear_flag = 2, count_flag = 4 };

    event() = default;
    // A delay part that is not a number reads as -1 s; an empty text gives flags 0.
    event(const char* text);

    int delay = -1;  // frames of 1/60 s; -1 when the text has no "!"
    int flags = 0;   // exactly one flag, 0 for an empty text
    re::name name;
};

}  // namespace tal
