/*
 * Drives a level through its host until the transition closes, a step asks to leave or the player
 * quits from the pause menu. A finished level keeps running, so the score can be shown while the
 * transition is still open.
 */
#include "world/level_runner/level_loop.h"

namespace tal {

level_exit run_level_loop(level_loop_host& host)
{
    // Steps report level_step_finished again in later frames; the flag makes the first one alone
    // start the music.
    bool score_music_started = false;
    while (!host.transition_closed()) {
        if (host.transition_open() && host.pause_wanted() && !host.level_finished()) {
            host.enter_pause();
            // The world runs one frame behind the menu.
            host.step();
            const int choice = host.run_pause_menu();
            host.leave_pause();
            if (choice == pause_menu_quit) {
                host.quit_level();
                return level_exit_quit;
            }
            host.resume_music();
        }
        const int result = host.step();
        host.show_frame();
        if (result == level_step_finished) {
            if (!score_music_started)
                host.start_score_music();
            score_music_started = true;
        } else if (result != level_step_go_on) {
            break;
        }
    }
    return level_exit_ended;
}

}  // namespace tal
