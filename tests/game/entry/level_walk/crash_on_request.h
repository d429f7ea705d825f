#pragma once
// A crash on purpose, for the tests that check what a crashed walk reports:
// LEVEL_WALK_CRASH=abort@<step> aborts at that step of the level, LEVEL_WALK_CRASH=fault@<step>
// writes into memory that allows no access there. Unset, nothing happens.

namespace level_walk {

// Called at each step of the level, on the game's thread.
void crash_if_asked(int step);

}  // namespace level_walk
