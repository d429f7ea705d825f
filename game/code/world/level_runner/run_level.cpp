/*
 * Plays a level from loading to clean-up and connects the frame loop to the real window, sound and
 * UI. run_level makes the UI scene, the music and the level in that order, opens the transition
 * and hands a level_run to run_level_loop. Afterwards it closes the transition, lets some frames
 * pass and takes everything down in reverse order.
 */
#include "world/level_runner/run_level.h"

#include <memory>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window.h"
#include "Ui/Transition/Transition.h"
#include "services/controls/game_controls.h"
#include "services/cursor/mouse_cursor.h"
#include "services/sound/music_player.h"
#include "ui_control/ui_control.h"
#include "world/level_runner/level_music.h"

namespace tal {

namespace {

constexpr int closing_frames = 10;

// Holds references only, so the objects that run_level passes in must live as long as the loop
// runs.
class level_run : public level_loop_host {
public:
    level_run(const level_services& services, Ostrel::Ui::Scene& ui_scene, boost::shared_ptr<music_player>& music,
              level_context& level)
        : m_services(services),
          m_scene(ui_scene),
          m_music(music),
          m_level(level)
    {
    }

    bool transition_closed() override { return Ostrel::Transition::IsClosed(); }
    bool transition_open() override { return Ostrel::Transition::IsOpen(); }
    bool pause_wanted() override
    {
        // Losing the foreground pauses the game just as the pause action does.
        return pause_pressed(m_services.controls.get()) || !Ostrel::Gx::GetMainWindow()->IsForeground();
    }
    bool level_finished() override { return m_level.player().level_finished(); }
    int step() override { return m_level.step(); }
    void show_frame() override
    {
        m_scene.Update();
        m_scene.Draw();
        Ostrel::AdvanceFrame();
    }
    void enter_pause() override
    {
        Ostrel::Gx::GetMainWindow()->SetMouseCallback(draw_mouse_cursor);
        m_level.pause_sound_sources();
        pause_music(m_music.get());
    }
    int run_pause_menu() override
    {
        return tal::run_pause_menu(*m_services.controls, *m_services.sound, *m_services.texts, m_scene);
    }
    void leave_pause() override
    {
        Ostrel::Gx::GetMainWindow()->SetMouseCallback({});
        m_level.unpause_sound_sources();
    }
    void resume_music() override { tal::resume_music(m_music.get()); }
    void quit_level() override { m_level.player().quit_level(); }
    // m_music refers to run_level's own pointer, so after the swap pausing and resuming act on the
    // score music. The old player ends up in the local and is released on return.
    void start_score_music() override
    {
        // The level music stops only once the score music is asked for.
        boost::shared_ptr<music_player> score = make_music_player(m_services.sound, score_music, 1.0f);
        m_music.swap(score);
    }

private:
    const level_services& m_services;
    Ostrel::Ui::Scene& m_scene;
    boost::shared_ptr<music_player>& m_music;
    level_context& m_level;
};

}  // namespace

level_exit run_level(const level_services& services, const boost::shared_ptr<save_game_level_data>& level,
                     const char* scene_name)
{
    // Declared in this order so that an exception destroys the level first, then the music and the
    // UI scene last, the same order as the resets below.
    auto ui_scene = std::make_unique<Ostrel::Ui::Scene>();
    boost::shared_ptr<music_player> music = make_music_player(services.sound, level_music_cue(scene_name), 1.0f);
    auto context = std::make_unique<level_context>(services, *ui_scene, level, scene_name);

    // Opened only once the level is complete, since its layers cannot be drawn before.
    Ostrel::Transition::Open();
    level_run run(services, *ui_scene, music, *context);
    const level_exit result = run_level_loop(run);

    // The loop may end by leaving or quitting while the transition is still open, so it is run to
    // its closed state here.
    Ostrel::Ui::RunUntilClosed(*ui_scene);
    clear_recent_sounds(services.sound.get());
    // The level still exists during these frames, because drawing the UI scene calls its draw
    // passes.
    for (int frame = 0; frame < closing_frames; ++frame) {
        ui_scene->Update();
        ui_scene->Draw();
        Ostrel::AdvanceFrame();
    }
    // The level goes before the UI scene, whose layers its passes hang on.
    context.reset();
    music.reset();
    ui_scene.reset();
    // With the scene gone, these frames only advance and draw nothing of the level.
    for (int frame = 0; frame < closing_frames; ++frame)
        Ostrel::AdvanceFrame();
    return result;
}

}  // namespace tal
