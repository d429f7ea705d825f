#pragma once
// The top-level runner the process entry calls with the game's main function.

namespace Ostrel {

// Runs the main function and shows in an error box whatever escapes it (Ostrel::xCancelThread
// ends it quietly). Returns the process's exit code: 1 once an error box has been shown, so that
// whoever started the program sees the failure, and 0 otherwise.
int RunMain(void (*mainFunction)());

}  // namespace Ostrel
