#pragma once
// The level runner's frame loop: pausing, the level step, the score music and the way out. All it
// does to the level, the screen and the music goes through its host, so that the loop can be
// walked with scripted answers.

namespace tal {

// What one level step reports.
enum level_step_result { level_step_go_on = 0, level_step_finished = 1, level_step_leave = 2 };

inline constexpr int pause_menu_quit = 2;

// What run_level_loop returns.
enum level_exit { level_exit_ended = 0, level_exit_quit = 1 };

class level_loop_host {
public:
    virtual ~level_loop_host() = default;
    virtual bool transition_closed() = 0;
    virtual bool transition_open() = 0;
    // The pause action was pressed or the window lost the foreground.
    virtual bool pause_wanted() = 0;
    virtual bool level_finished() = 0;
    virtual int step() = 0;
    // Updates and draws the level's scene and ends the frame.
    virtual void show_frame() = 0;
    // Cursor on, sound sources and music paused at once.
    virtual void enter_pause() = 0;
    virtual int run_pause_menu() = 0;
    // Cursor off; the sound sources hear of it in the next world update.
    virtual void leave_pause() = 0;
    virtual void resume_music() = 0;
    // Records the level as not completed.
    virtual void quit_level() = 0;
    virtual void start_score_music() = 0;
};

// Runs frames until the transition is closed, a step asks to leave or the pause menu quits.
level_exit run_level_loop(level_loop_host& host);

}  // namespace tal
