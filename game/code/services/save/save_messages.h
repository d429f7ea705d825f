#pragma once
// The save status messages, shown while the save back end works: they write the file where that
// mends the status and tell the player where it does not.
//
// Until the menus' message boxes exist, a box is a stand-in that records what it showed and
// answers at once with its first button; nothing is drawn.

#include <string>
#include <vector>

#include "services/save_file/save_file.h"

namespace tal {

struct localization;

enum message_box_kind {
    message_box_ok = 0,  // one "ok" button
};

struct shown_message {
    std::string name;
    std::string text;  // in the player's language; empty without a localisation
    int kind;
};

// Every box shown so far, oldest first.
const std::vector<shown_message>& shown_messages();
void clear_shown_messages();

// Shows the message (its text from the desktop text sheet) and returns the button answered.
int message_box_ask(const localization* texts, const char* name, int kind);

// Until the status is ok: a missing file is written silently; a file that does not fit is
// reported with "save_corrupt" and replaced once that is answered; a file that cannot be written
// is reported with "save_fatal", and once that is answered the game goes on without saving.
void run_save_status_messages(save_file& file, const localization* texts);

}  // namespace tal
