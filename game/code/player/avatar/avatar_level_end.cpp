// How a run of the level ends for the avatar, and how the run reaches the level's record.

#include "player/avatar/avatar.h"
#include "services/level_data/save_game_level_data.h"

namespace tal {

void avatar::finish_level(bool completed)
{
    if (completed) {
        m_finished = true;
        m_weapon_kind = no_weapon;
        m_weapon.reset();
        // Turns it toward the camera's side for the dance.
        m_creature->move(0.5f, 0.5f);
    }
    record_run();
    commit_level_result(m_record, completed);
}

// A run can end by more than one road in its last frames (a transition, then a quit from the
// pause menu, or a level coin and then "Boss defeated"); it is added to the record once.
void avatar::record_run()
{
    if (m_run_recorded)
        return;
    m_run_recorded = true;
    add_level_time(m_record, m_frames);
    set_level_coins(m_record, m_coins);
    add_level_unlocks(m_record, m_clothing);
}

}  // namespace tal
