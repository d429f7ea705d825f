#pragma once
// The save status messages, shown while the save back end works: they write the file where that
// mends the status and tell the player where it does not.

#include "services/save_file/save_file.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

// Runs in a scene of its own, the screen transition opened for it and closed at the end, even
// when there is nothing to tell. Until the status is ok: a missing file is written silently; a
// file that does not fit is reported with "save_corrupt" and, once that is answered, kept as
// "<name>.bad" and replaced. A file that cannot be written is reported with "save_fatal", one
// that another instance of the game holds with "save_in_use" and one that cannot be read with
// "save_unreadable"; once that is answered the game goes on without saving.
void run_save_status_messages(save_file& file, game_controls* controls, sound_engine* sound, localization* texts);

}  // namespace tal
