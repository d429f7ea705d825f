#pragma once
// The scrolling credits: "credits.txt", marked-up text, rising from the bottom of a black screen,
// three times as fast while jump is held and a third as fast while interact is; once it has
// scrolled through it rests for four seconds. Skip leaves while it scrolls.

namespace tal {

class game_controls;

// Returns when the text has scrolled through and rested, or skip was pressed while it scrolled.
void show_credits(const game_controls& controls);

}  // namespace tal
