#pragma once
// Whether the player uses the pad or the keyboard and mouse: flags shared by every dialog for the
// whole run, so that a screen opens in the mode the previous one ended in. The dialogs switch
// them from the player's input; the screens read them to choose pad or keyboard prompt icons.
// Game thread only.

namespace tal {

struct input_mode_flags {
    bool initialised = false;
    // Some pad was connected when last looked at.
    bool pad_connected = false;
    // The mouse was used last.
    bool mouse_mode = false;
    // A pad was used last: brackets shown, no game-drawn cursor, pad prompt icons.
    bool pad_mode = false;
};

input_mode_flags& input_mode();
// The first dialog of a run: pad mode, pad connected and mouse mode all on. Later calls change
// nothing.
void initialise_input_mode();
// Back to the state before the first dialog, for a test that starts a run anew.
void reset_input_mode();

// Plugging in a pad switches to pad prompts, unplugging the last pad to keyboard prompts; in
// between the last input decides.
bool use_pad_prompts();

}  // namespace tal
