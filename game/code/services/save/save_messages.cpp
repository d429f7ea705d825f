/*
 * Works through the save file's status: first the states that writing can mend, in a loop, then a
 * message for one that stops saving. The boxes share one scene, which is run until closed at the
 * end.
 */
#include "services/save/save_messages.h"

#include "Ui/Scene/Scene.h"
#include "Ui/Transition/Transition.h"
#include "services/localization/localization.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr int ok_box = 0;

// The text of a status that play goes on with, without saving; null for the others.
const char* unsaved_status_key(std::int32_t status)
{
    switch (status) {
    case save_file_fatal:
        return "save_fatal";
    case save_file_in_use:
        return "save_in_use";
    case save_file_unreadable:
        return "save_unreadable";
    default:
        return nullptr;
    }
}

}  // namespace

void run_save_status_messages(save_file& file, game_controls* controls, sound_engine* sound, localization* texts)
{
    Ostrel::Ui::Scene scene;
    Ostrel::Transition::Open();
    // The status is looked at again after each write, so a missing file whose write ends in
    // save_file_fatal leaves the loop and is reported below.
    for (;;) {
        if (file.status == save_file_missing) {
            card_image_store(file);
        } else if (file.status == save_file_corrupt) {
            // Asked first, so the damaged file is still in place while the player reads the
            // message.
            message_box_ask(*controls, *sound, *texts, scene, localize_pc(texts, "save_corrupt"), ok_box);
            card_image_replace_damaged(file);
        } else {
            break;
        }
    }
    if (const char* key = unsaved_status_key(file.status))
        message_box_ask(*controls, *sound, *texts, scene, localize_pc(texts, key), ok_box);
    Ostrel::Ui::RunUntilClosed(scene);
}

}  // namespace tal
