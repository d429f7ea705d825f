// The level loop: when pausing is possible, what a pause does in which order, the score music and
// the ways out, walked with a host that answers from a script, one entry per pass.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/level_runner/level_loop.h"

namespace {

using strings = std::vector<std::string>;

// The defaults describe a plain frame of play: transition open, no pause wanted, level not
// finished, step going on. The cases change only the fields they need.
struct pass {
    bool open = true;
    bool pause = false;
    bool finished = false;
    int step = tal::level_step_go_on;
    int menu = 0;
};

// The transition closes once the script has run out.
class scripted_host : public tal::level_loop_host {
public:
    explicit scripted_host(std::vector<pass> passes) : m_passes(std::move(passes)) {}

    // An empty script is closed at the first question, so the loop ends without a single step.
    bool transition_closed() override { return m_next >= m_passes.size(); }
    bool transition_open() override { return current().open; }
    bool pause_wanted() override { return current().pause; }
    bool level_finished() override { return current().finished; }
    int step() override
    {
        log.push_back("step");
        return current().step;
    }
    void show_frame() override
    {
        log.push_back("frame");
        // Only showing a frame moves the script on. Everything asked before it is answered from
        // one entry, so a pass with a pause gives the same step result for the step behind the
        // menu and for the one that follows.
        ++m_next;
    }
    void enter_pause() override { log.push_back("pause"); }
    int run_pause_menu() override
    {
        log.push_back("menu");
        return current().menu;
    }
    void leave_pause() override { log.push_back("unpause"); }
    void resume_music() override { log.push_back("resume music"); }
    void quit_level() override { log.push_back("quit level"); }
    void start_score_music() override { log.push_back("score music"); }

    strings log;

private:
    // The at() throws once the script has run out, so a loop that asks on after the transition has
    // closed fails the test instead of reading past the end.
    const pass& current() const { return m_passes.at(m_next); }

    std::vector<pass> m_passes;
    std::size_t m_next = 0;
};

TEST(LevelLoop, PassesByScript)
{
    const pass play;
    pass opening;
    opening.open = false;
    // Asks for a pause while the transition is still opening; the expected log has no "pause", so
    // the wish is ignored.
    opening.pause = true;
    pass pause = play;
    pause.pause = true;
    pass finished_pause = pause;
    finished_pause.finished = true;
    finished_pause.step = tal::level_step_finished;
    pass quit = pause;
    // Quitting still leaves the pause, but neither resumes the music nor shows a frame, so the
    // play entry behind it in the script is never reached.
    quit.menu = tal::pause_menu_quit;
    pass finished = play;
    finished.step = tal::level_step_finished;
    pass leave = play;
    leave.step = tal::level_step_leave;

    const struct {
        const char* name;
        std::vector<pass> passes;
        // The expected calls in order. The four yes-or-no questions leave no trace here; only
        // actions are logged.
        strings log;
        tal::level_exit exit;
    } cases[] = {
        {"closed at once", {}, {}, tal::level_exit_ended},
        {"playing until the transition closes",
         {play, play},
         {"step", "frame", "step", "frame"},
         tal::level_exit_ended},
        {"no pause while the transition opens", {opening}, {"step", "frame"}, tal::level_exit_ended},
        {"a pause steps once behind the menu, then plays the frame",
         {pause},
         {"pause", "step", "menu", "unpause", "resume music", "step", "frame"},
         tal::level_exit_ended},
        {"a menu answer other than quit resumes",
         {[&] {
             pass p = pause;
             p.menu = 1;
             return p;
         }()},
         {"pause", "step", "menu", "unpause", "resume music", "step", "frame"},
         tal::level_exit_ended},
        {"no pause once the level is finished",
         {finished_pause},
         {"step", "frame", "score music"},
         tal::level_exit_ended},
        {"quitting ends the level at once, not completed",
         {play, quit, play},
         {"step", "frame", "pause", "step", "menu", "unpause", "quit level"},
         tal::level_exit_quit},
        {"the score music starts once however long the level is finished",
         {finished, finished, play, finished},
         {"step", "frame", "score music", "step", "frame", "step", "frame", "step", "frame"},
         tal::level_exit_ended},
        {"leaving ends the loop after its frame",
         {finished, leave, play},
         {"step", "frame", "score music", "step", "frame"},
         tal::level_exit_ended},
        {"any other step result leaves too",
         {[&] {
              pass p = play;
              // A number meant to match none of the named results; the second pass of the script
              // shows that the loop doesn't go on after it.
              p.step = 7;
              return p;
          }(),
          play},
         {"step", "frame"},
         tal::level_exit_ended},
    };
    for (const auto& c : cases) {
        // A fresh host for each case, since the log and the place in the script carry on from call
        // to call.
        scripted_host host(c.passes);
        EXPECT_EQ(tal::run_level_loop(host), c.exit) << c.name;
        EXPECT_EQ(host.log, c.log) << c.name;
    }
}

}  // namespace
