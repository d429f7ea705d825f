/*
 * Keeps one set of flags for the process and updates the pad flags when the pads' connection
 * changes.
 */
#include "ui/input_mode/input_mode.h"

#include "Win/Input/Pad.h"

namespace tal {

input_mode_flags& input_mode()
{
    static input_mode_flags flags;
    return flags;
}

void initialise_input_mode()
{
    input_mode_flags& flags = input_mode();
    if (flags.initialised)
        return;
    flags.pad_mode = true;
    // Starting as connected makes a missing pad count as a change: the first use_pad_prompts then
    // turns pad mode off.
    flags.pad_connected = true;
    flags.mouse_mode = true;
    flags.initialised = true;
}

void reset_input_mode()
{
    input_mode() = {};
}

bool use_pad_prompts()
{
    input_mode_flags& flags = input_mode();
    // Any pad counts, so unplugging one of two changes nothing here.
    const bool connected_now = Ostrel::Input::ConnectedPadMask() != 0;
    if (flags.pad_connected != connected_now) {
        flags.pad_mode = connected_now;
        flags.pad_connected = connected_now;
    }
    return flags.pad_mode;
}

}  // namespace tal
