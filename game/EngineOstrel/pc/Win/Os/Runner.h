#pragma once
// The top-level runner the process entry calls with the game's main function.

namespace Ostrel {

// Runs the main function and shows in an error box whatever escapes it (Ostrel::xCancelThread
// ends it quietly), then returns normally.
void RunMain(void (*mainFunction)());

}  // namespace Ostrel
