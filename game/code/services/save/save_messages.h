#pragma once
// The save status messages, shown while the save back end works: they write the file where that
// mends the status and tell the player where it does not.

#include "services/save_file/save_file.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

// Until the status is ok: a missing file is written silently; a file that does not fit is
// reported with "save_corrupt" and replaced once that is answered; a file that cannot be written
// is reported with "save_fatal", and once that is answered the game goes on without saving.
// The boxes run in a scene of their own, the screen transition opened for them and closed after.
void run_save_status_messages(save_file& file, game_controls* controls, sound_engine* sound, localization* texts);

}  // namespace tal
