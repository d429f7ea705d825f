#include "services/stand_in_menu/message_box.h"

#include "services/localization/localization.h"
#include "services/stand_in_menu/stand_in_menu.h"

namespace tal {

bool message_box_ask(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                     const char* text, int kind)
{
    // Must differ from message_box_first_button, or choosing "cancel" or "no" would count as a
    // yes.
    constexpr int second_button = 0;
    stand_in_menu box{text, {}, 0, second_button};
    switch (kind) {
    case 0:
        box.choices = {{localize(texts, "ok"), message_box_first_button}};
        break;
    case 1:
        box.choices = {{localize(texts, "ok"), message_box_first_button}, {localize(texts, "cancel"), second_button}};
        break;
    case 2:
        box.choices = {{localize(texts, "yes"), message_box_first_button}, {localize(texts, "no"), second_button}};
        break;
    default:
        // No button: only back ends the box, rather than nothing.
        break;
    }
    return run_stand_in_menu(controls, sound, *scene, box) == message_box_first_button;
}

int message_box_ok(game_controls* controls, sound_engine* sound, localization* texts, Ostrel::Ui::Scene* scene,
                   const char* text, int)
{
    // The answer is dropped, so the caller gets 999997 however the box ended.
    message_box_ask(controls, sound, texts, scene, text, 0);
    return message_box_first_button;
}

}  // namespace tal
