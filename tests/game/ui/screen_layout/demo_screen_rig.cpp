/*
 * Lays screens out on the demo data and hands one chosen frame to the caller. The constructor
 * swaps the rig's files for links, mounts the volumes, and only then loads the texts again.
 * look_at runs a screen with a draw hook that waits for the frame, and the frame limit ends the
 * run; drawn_at is look_at with the capture as its look.
 */
#include "demo_screen_rig.h"

#include <boost/make_shared.hpp>
#include <filesystem>

#include "game/ui/store_rig/fake_character.h"
#include "services/localization/localization.h"
#include "support/volumes/mounted_volumes.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace uitest {

namespace {

// The rig's own stand-ins give way to the demo set's files.
void link_demo_data(const std::filesystem::path& folder)
{
    // Emptied first, because create_symlink fails on a name that already exists.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(DEMO_DATA_FOLDER))
        std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
}

}  // namespace

demo_screen_rig::demo_screen_rig(int width, int height)
{
    link_demo_data(ui.data().Path());
    m_volumes =
        testsupport::MountVolumes({"boot.vol", "loading.vol", "permanent.vol", "front_end.vol", "cin.vol", "d1.vol"});
    // Replaces the texts that ui loaded from its own sheets when it was constructed.
    ui.texts = tal::make_localization();
    ui.set_window(float(width), float(height));
    store.make_background = [](Ostrel::Ui::Scene&) { return boost::shared_ptr<void>(); };
    store.make_character = [](Ostrel::Ui::Scene&, Ostrel::Ui::Visible&, tal::character_place,
                              tal::save_game_data* slot) { return boost::make_shared<fake_character>(slot); };
    store.make_dressed_character = [](Ostrel::Ui::Scene&, Ostrel::Ui::Visible&, tal::character_place,
                                      tal::save_game_data* slot) { return boost::make_shared<fake_character>(slot); };
    // Moving every frame between two points of the corner, away from every control.
    std::vector<input_frame> script;
    for (int frame = 0; frame < 1000; ++frame)
        script.push_back(mouse_to(float(width / 2 - 2 - frame % 2), float(height / 2 - 2)));
    ui.script(script);
}

std::vector<drawn_rect> demo_screen_rig::drawn_at(int frame, const boost::function<void()>& screen)
{
    std::vector<drawn_rect> drawn;
    look_at(frame, screen, [&](Ostrel::Ui::Scene& scene) { drawn = m_capture.draw(scene); });
    return drawn;
}

void demo_screen_rig::look_at(int frame, const boost::function<void()>& screen,
                              const boost::function<void(Ostrel::Ui::Scene&)>& look)
{
    tal::ui_frame_hooks().draw_scene = [&](Ostrel::Ui::Scene& scene) {
        if (ui.frames() == frame)
            look(scene);
    };
    // The step to this frame passes, the look gets its drawing, and the step after it throws
    // frame_limit, which is caught below. Other exceptions, such as screen_ended, reach the
    // caller.
    ui.set_frame_limit(frame);
    try {
        screen();
    } catch (const frame_limit&) {
    }
}

}  // namespace uitest
