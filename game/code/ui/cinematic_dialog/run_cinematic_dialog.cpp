/*
 * Plays one cutscene in a blocking loop of frames, until skip is pressed or the dialog reports
 * that it is closing, then runs the closing transition and opens the next one before it returns.
 */
#include "services/controls/game_controls.h"
#include "services/sound/music_player.h"
#include "ui/cinematic_dialog/cinematic_dialog.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr const char* cinematic_music = "CinematicMusic";

void show_frame(Ostrel::Ui::Scene& scene)
{
    scene.Update();
    ui_draw_scene(scene);
    ui_advance_frame();
}

}  // namespace

void run_cinematic_dialog(Ostrel::Ui::Scene& scene, const char* prefix,
                          const boost::shared_ptr<game_controls>& controls,
                          const boost::shared_ptr<sound_engine>& sound)
{
    auto* dialog = new CinematicDialog(scene, prefix, controls, sound);
    // Held in a local until the function returns, so this reference to the music lasts through the
    // closing transition.
    const boost::shared_ptr<music_player> music = make_music_player(sound, cinematic_music, 1.0f);
    ui_open_transition();
    // The dialog deletes itself only once it has closed, which this loop never waits for.
    while (!skip_pressed(controls.get())) {
        show_frame(scene);
        if (dialog->outer() == CinematicDialog::closing)
            break;
    }
    dialog->stop_sounds();
    // Deletion is only queued here; the dialog must not be touched below, though the scene goes on
    // being updated.
    dialog->DeleteLater();
    ui_close_transition();
    while (!ui_transition_closed())
        show_frame(scene);
    ui_open_transition();
}

}  // namespace tal
