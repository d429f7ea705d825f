#pragma once
// Game main: opens the window, sets the frame rate, light and languages, mounts the boot volume,
// creates the services, shows the boot splashes, loads the save and enters the game flow.

namespace tal {

// Never returns normally: the game flow loops for ever, and the process ends through the title
// screen's exit, a closed window (Ostrel::xCancelThread) or an error.
void run_game();

}  // namespace tal
