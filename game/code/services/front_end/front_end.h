#pragma once
// The front end: the title screen, the save slots, character creation, the hub, the store and the
// world and level selects, with the title music playing, until the player picks a level.

#include <boost/shared_ptr.hpp>
#include <utility>

namespace tal {

class game_controls;
struct sound_engine;
struct localization;
class save_game_initializing;

// Returns (world 0 to 3, slot). After the end of the game the credits come first. Leaving from the
// title screen ends the process with exit status 0.
std::pair<int, int> run_front_end(const boost::shared_ptr<game_controls>& controls,
                                  const boost::shared_ptr<sound_engine>& sound,
                                  const boost::shared_ptr<localization>& texts, save_game_initializing* save,
                                  bool end_of_game);

}  // namespace tal
