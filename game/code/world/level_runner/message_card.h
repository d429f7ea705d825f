#pragma once
// The message a level asks to show (a tutorial point, a sign): a one-button box over the level.

#include <boost/shared_ptr.hpp>

#include "Ui/Scene/Scene.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;

// The text is the main sheet's key + "_title", a line break, and the PC sheet's key + "_text".
// Returns once the box has been answered.
void show_message_card(const boost::shared_ptr<game_controls>& controls, const boost::shared_ptr<sound_engine>& sound,
                       const boost::shared_ptr<localization>& texts, Ostrel::Ui::Scene& scene, const char* key);

}  // namespace tal
