#include <cstdio>
#include <string>

#include "Ui/TextSheet/TextSheet.h"
#include "Ui/Transition/Transition.h"
#include "Win/Os/Exception.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/sound/sound_engine.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/stand_in_screens/stand_in_menu.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

int run_menu(game_controls& controls, sound_engine& sound, Ui::Scene& scene, stand_in_menu menu)
{
    return run_stand_in_menu(&controls, &sound, scene, menu);
}

const char* text_of(const localization& texts, const char* key)
{
    return localize(&texts, key);
}

}  // namespace

int run_options(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene, int)
{
    return run_menu(controls, sound, scene, {"run_options", {{"Back", screen_back}}, 0, screen_back});
}

void run_credits_screen()
{
    // The bindings are fixed, so the screen reads input through controls of its own.
    game_controls controls;
    Ui::Scene scene;
    constexpr int close = 0;
    Ostrel::Transition::Open();
    run_stand_in_menu(&controls, nullptr, scene,
                      {"run_credits_screen\nTalvenor\nMade with the Ostrel engine", {{"Close", close}}, 0, close});
    for (int frame = 0; frame < 10; ++frame) {
        scene.Update();
        ui_draw_scene(scene);
        ui_advance_frame();
    }
}

void run_cinematic_dialog(Ui::Scene& scene, const char* name, const boost::shared_ptr<game_controls>& controls,
                          const boost::shared_ptr<sound_engine>& sound)
{
    static const char* const sheet_name = "CinematicDialogs.text";
    const Ostrel::Reference<Ostrel::TextSheet> sheet = Ostrel::TextSheet::CreateByName(sheet_name);
    std::vector<std::string> rows;
    for (unsigned row = 1;; ++row) {
        char key[64];
        std::snprintf(key, sizeof key, "%s_%02u", name, row);
        if (!sheet->HasKey(key))
            break;
        rows.push_back(sheet->Lookup(key, "English"));
    }
    if (rows.empty())
        throw Ostrel::Exception(std::string("Dialog prefix \"") + name + "\" is not represented in " + sheet_name);
    constexpr int next = 0;
    constexpr int skip = 1;
    for (const std::string& row : rows) {
        const std::string title = std::string("run_cinematic_dialog ") + name + "\n" + row;
        if (run_menu(*controls, *sound, scene, {title, {{"Next", next}}, 0, skip}) == skip)
            break;
    }
    Ui::RunUntilClosed(scene);
    Ostrel::Transition::Open();
}

int run_pause_menu(game_controls& controls, sound_engine& sound, const localization& texts, Ui::Scene& level_scene)
{
    constexpr int resume = 0;
    constexpr int options = 1;
    constexpr int quit = 2;
    play_sound(&sound, "Pause.wave");
    for (;;) {
        Ui::Scene menu_scene;
        stand_in_menu menu{text_of(texts, "paused"),
                           {{text_of(texts, "pause_resume"), resume},
                            {text_of(texts, "select_options"), options},
                            {text_of(texts, "pause_quit"), quit}},
                           0,
                           resume};
        menu.pause_is_back = true;
        menu.behind = &level_scene;
        const int chosen = run_stand_in_menu(&controls, &sound, menu_scene, menu);
        if (chosen == resume)
            return resume;
        if (chosen == options) {
            Ui::Scene options_scene;
            run_options(controls, sound, texts, options_scene, 0);
        } else if (message_box_ask(controls, sound, texts, level_scene, text_of(texts, "are_you_sure"), 2)) {
            return quit;
        }
    }
}

}  // namespace tal
