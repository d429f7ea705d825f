#pragma once
// The game flow game main enters and never leaves: the front end, then the campaign from the
// chosen slot, then the front end again.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "services/boot/debug_options.h"

namespace tal {

class game_controls;
struct sound_engine;
struct localization;
class save_game_initializing;
class save_game_level_data;

// Plays one level whose volume is mounted: 0 when it ended by itself (completed, or left through
// a level transition), 1 when the player quit.
using level_runner =
    boost::function<int(boost::shared_ptr<debug_options>* debug, boost::shared_ptr<game_controls>* controls,
                        boost::shared_ptr<sound_engine>* sound, boost::shared_ptr<localization>* texts,
                        const boost::shared_ptr<save_game_level_data>& level, const char* scene)>;

[[noreturn]] void run_game_flow(boost::shared_ptr<debug_options>& debug, boost::shared_ptr<game_controls>& controls,
                                boost::shared_ptr<sound_engine>& sound, boost::shared_ptr<localization>& texts,
                                save_game_initializing* save, const level_runner& run_level);

}  // namespace tal
