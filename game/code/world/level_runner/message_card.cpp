/*
 * Puts together a message from two localized texts and shows it in a box with one button.
 */
#include "world/level_runner/message_card.h"

#include <string>

#include "services/localization/localization.h"
#include "ui_control/ui_control.h"

namespace tal {

void show_message_card(const boost::shared_ptr<game_controls>& controls, const boost::shared_ptr<sound_engine>& sound,
                       const boost::shared_ptr<localization>& texts, Ostrel::Ui::Scene& scene, const char* key)
{
    // The key "sign" looks up "sign_title" and "sign_text"; the std::string in front makes the +
    // signs join text.
    const std::string text = std::string(localize(texts.get(), (std::string(key) + "_title").c_str())) + "\n" +
                             localize_pc(texts.get(), (std::string(key) + "_text").c_str());
    message_box_ok(*controls, *sound, *texts, scene, text.c_str());
}

}  // namespace tal
