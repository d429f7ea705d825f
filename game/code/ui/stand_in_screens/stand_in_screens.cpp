
#include <cstdio>
#include <string>

#include "Ui/TextSheet/TextSheet.h"
#include "Ui/Transition/Transition.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "services/campaign/campaign_table.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "services/sound/sound_engine.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/stand_in_screens/stand_in_menu.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

constexpr int world_count = 4;
constexpr int slots_per_world = 5;

int run_menu(game_controls& controls, sound_engine& sound, Ui::Scene& scene, stand_in_menu menu)
{
    return run_stand_in_menu(&controls, &sound, scene, menu);
}

std::string slot_label(int index)
{
    const save_game_data* slot = get_save_slot(index);
    std::string label = "Slot " + std::to_string(index + 1) + ": ";
    if (slot_is_new(slot))
        return label + "new game";
    return label + std::to_string(slot_coins(slot)) + " coins";
}

// A file name of the catalogue or the campaign as a short label: "Ch_M_Dog_1A_ShD.texture" is
// "Dog_1A", "Level_Mall_01.lvl.scene" is "Mall_01".
std::string short_name(const std::string& file)
{
    std::string name = file.substr(0, file.find('.'));
    for (const char* prefix : {"Ch_M_", "Ch_", "Level_"})
        if (name.rfind(prefix, 0) == 0) {
            name.erase(0, std::string(prefix).size());
            break;
        }
    if (const std::size_t suffix = name.rfind("_ShD"); suffix != std::string::npos)
        name.erase(suffix);
    return name;
}

const char* text_of(const localization& texts, const char* key)
{
    return localize(&texts, key);
}

}  // namespace

int run_start_screen(game_controls& controls, sound_engine& sound, Ui::Scene& scene, const localization& texts)
{
    constexpr int leave = 1;
    for (;;) {
        const int chosen =
            run_menu(controls, sound, scene,
                     {"Talvenor\nrun_start_screen", {{"Start", screen_keep}, {"Quit", leave}}, 0, leave});
        if (chosen == screen_keep)
            return screen_keep;
        if (message_box_ask(controls, sound, texts, scene, text_of(texts, "are_you_sure"), 2))
            return screen_back;
    }
}

int run_main_menu(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene,
                  save_game_initializing&)
{
    stand_in_menu menu{"run_main_menu", {}, 0, screen_back};
    for (int slot = 0; slot < save_slot_count; ++slot)
        menu.choices.push_back({slot_label(slot), slot});
    return run_menu(controls, sound, scene, menu);
}

int run_select_mode_screen(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene,
                           int focus)
{
    const std::vector<menu_choice> choices = {{"Levels", 5}, {"Store", 6}, {"Options", 3}};
    int index = 0;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].result == focus)
            index = int(i);
    return run_menu(controls, sound, scene, {"run_select_mode_screen", choices, index, screen_back});
}

int run_world_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene, int focus)
{
    stand_in_menu menu{"run_world_select", {}, focus, screen_back};
    for (int world = 0; world < world_count; ++world)
        menu.choices.push_back({"World " + std::to_string(world + 1), world + 1});
    return run_menu(controls, sound, scene, menu);
}

int run_level_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene, int world)
{
    stand_in_menu menu{"run_level_select: world " + std::to_string(world + 1), {}, 0, screen_back};
    const save_game_data* slot = current_save_slot();
    for (int level = 0; level < slots_per_world; ++level) {
        const char* name = campaign_level_scene(world, level);
        if (!slot_level_locked(slot, name))
            menu.choices.push_back({short_name(name), level});
    }
    return run_menu(controls, sound, scene, menu);
}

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
