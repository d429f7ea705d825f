#include "services/save/save_messages.h"

#include "Ui/Scene/Scene.h"
#include "Ui/Transition/Transition.h"
#include "services/localization/localization.h"
#include "services/stand_in_menu/message_box.h"

namespace tal {

namespace {

constexpr int ok_box = 0;

}  // namespace

void run_save_status_messages(save_file& file, game_controls* controls, sound_engine* sound, localization* texts)
{
    if (file.status == save_file_missing)
        card_image_store(file);
    if (file.status != save_file_corrupt && file.status != save_file_fatal)
        return;
    Ostrel::Ui::Scene scene;
    Ostrel::Transition::Open();
    while (file.status == save_file_corrupt) {
        message_box_ask(controls, sound, texts, &scene, localize_pc(texts, "save_corrupt"), ok_box);
        card_image_store(file);
    }
    if (file.status == save_file_fatal)
        message_box_ask(controls, sound, texts, &scene, localize_pc(texts, "save_fatal"), ok_box);
    Ostrel::Ui::RunUntilClosed(scene);
}

}  // namespace tal
