// The cinematic mode: a cutscene of the campaign played from its volumes as the game plays it,
// with its music and voices: Enter types faster and goes on, Escape skips, and when it has ended
// it plays again.

#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <string>

#include "Gx/RenderTarget/RenderTarget.h"
#include "Modes.h"
#include "Ui/Scene/Scene.h"
#include "Win/Os/Exception.h"
#include "services/campaign/campaign_table.h"
#include "services/controls/game_controls.h"
#include "services/sound/sound_engine.h"
#include "services/volumes/data_volume.h"
#include "ui/cinematic_dialog/cinematic_rows.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui_control/ui_control.h"

namespace viewer {

void ShowCinematic(const std::string& name)
{
    OpenWindow("Cinematic viewer - " + name);
    // The cutscene's own texts and the pictures and sounds every cutscene shares.
    const boost::shared_ptr<tal::data_volume> own = tal::make_data_volume(tal::cinematic_volume_name(name.c_str()));
    const boost::shared_ptr<tal::data_volume> shared = tal::make_data_volume("cin.vol");
    // Rows the sheet lacks, or a portrait the tables lack, end the viewer with their message.
    tal::ui_frame_hooks().fatal_error = [](const std::string& text) { Ostrel::ThrowString(text); };
    tal::load_cinematic_rows(name.c_str());
    const boost::shared_ptr<tal::game_controls> controls = tal::make_game_controls();
    const boost::shared_ptr<tal::sound_engine> sound = tal::make_sound_engine();
    const std::string status = "Cinematic " + name + ": Enter goes on, Escape skips";
    tal::ui_frame_hooks().draw_scene = [status](Ostrel::Ui::Scene& drawn) {
        Ostrel::Gx::ClearRenderTarget(0x000000);
        drawn.Draw();
        DrawStatusLine(status);
    };
    g_started = true;
    Ostrel::Ui::Scene scene;
    for (int played = 1;; ++played) {
        tal::run_cinematic_dialog(scene, name.c_str(), controls, sound);
        std::printf("played %d\n", played);
        std::fflush(stdout);
    }
}

}  // namespace viewer
