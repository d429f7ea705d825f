
/*
 * Runs the game's screens as plain titled menus. Each screen function fills a stand_in_menu with a
 * title, choices, a first highlight and a back result, passes it through run_menu, and hands the
 * chosen result back to its caller. Choices that depend on progress are read from the save slots,
 * the item catalogue or the campaign when the screen opens. Choosing a species or a skin also
 * writes to the current save slot before the function returns; the other screens leave the slot as
 * it is.
 */
#include <string>

#include "services/campaign/campaign_table.h"
#include "services/controls/game_controls.h"
#include "services/items/items.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "services/sound/sound_engine.h"
#include "ui/stand_in_screens/stand_in_menu.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

namespace Ui = Ostrel::Ui;

constexpr int world_count = 4;
constexpr int slots_per_world = 5;
constexpr int clothing_categories = 6;
// Follows on from the clothing results of run_char_select: categories 0 to 5 return 5 to 10, so 11
// is the first number free for the body entry. Raising clothing_categories would make the results
// collide.
constexpr int store_body = 11;
constexpr int store_chips = 12;
constexpr int store_leave = 1;

// Takes the menu by value so that a screen can pass a braced list directly, and turns the
// references into the pointers run_stand_in_menu expects.
int run_menu(game_controls& controls, sound_engine& sound, Ui::Scene& scene, stand_in_menu menu)
{
    return run_stand_in_menu(&controls, &sound, scene, menu);
}

std::string slot_label(int index)
{
    // Slots are numbered from 0 in code and from 1 on screen, so index 0 reads "Slot 1: ". Coins
    // are read only from a slot that has been started.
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
    // Cuts at the first dot, so a double extension such as ".lvl.scene" goes as a whole; a name
    // without a dot is kept entire.
    std::string name = file.substr(0, file.find('.'));
    // "Ch_M_" must be tried before "Ch_", which it begins with; the other way round "Ch_M_Dog"
    // would become "M_Dog". At most one prefix is removed.
    for (const char* prefix : {"Ch_M_", "Ch_", "Level_"})
        if (name.rfind(prefix, 0) == 0) {
            name.erase(0, std::string(prefix).size());
            break;
        }
    // Drops the last "_ShD" and whatever follows it; names without it pass unchanged.
    if (const std::size_t suffix = name.rfind("_ShD"); suffix != std::string::npos)
        name.erase(suffix);
    return name;
}

const char* text_of(const localization& texts, const char* key)
{
    return localize(&texts, key);
}

}  // namespace

// Loops until the player starts or confirms quitting. Refusing the question opens the menu again
// with Start highlighted.
int run_start_screen(game_controls& controls, sound_engine& sound, Ui::Scene& scene, const localization& texts)
{
    constexpr int leave = 1;
    for (;;) {
        // The back result equals that of Quit, so pressing back leads to the same question as
        // choosing Quit.
        const int chosen =
            run_menu(controls, sound, scene,
                     {"Talvenor\nrun_start_screen", {{"Start", screen_keep}, {"Quit", leave}}, 0, leave});
        if (chosen == screen_keep)
            return screen_keep;
        if (message_box_ask(controls, sound, texts, scene, text_of(texts, "are_you_sure"), 2))
            return screen_back;
    }
}

// Returns the index of the chosen slot, counted from 0, or screen_back. The slot is not made
// current here; that is left to the caller.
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
    // The focus parameter is a result value while the menu wants a position, so it is looked up: 6
    // becomes position 1, "Store". A value that matches no choice highlights the first one.
    int index = 0;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].result == focus)
            index = int(i);
    return run_menu(controls, sound, scene, {"run_select_mode_screen", choices, index, screen_back});
}

int run_world_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene, int focus)
{
    // Here focus is used directly as a position from 0, while the results count from 1: focus 2
    // highlights "World 3", which returns 3.
    stand_in_menu menu{"run_world_select", {}, focus, screen_back};
    for (int world = 0; world < world_count; ++world)
        menu.choices.push_back({"World " + std::to_string(world + 1), world + 1});
    return run_menu(controls, sound, scene, menu);
}

int run_level_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene, int world)
{
    // The world parameter counts from 0, as campaign_level_scene receives it, and only the title
    // adds one.
    stand_in_menu menu{"run_level_select: world " + std::to_string(world + 1), {}, 0, screen_back};
    const save_game_data* slot = current_save_slot();
    for (int level = 0; level < slots_per_world; ++level) {
        const char* name = campaign_level_scene(world, level);
        // Locked levels are left out, yet each entry keeps its own level number as its result.
        // With levels 0 and 2 open, the second entry returns 2, so a position in the menu must not
        // be taken for a level.
        if (!slot_level_locked(slot, name))
            menu.choices.push_back({short_name(name), level});
    }
    return run_menu(controls, sound, scene, menu);
}

int run_char_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene,
                    save_game_initializing&, bool, int focus)
{
    stand_in_menu menu{"run_char_select", {}, focus, screen_back};
    // Clothing results start at 5, so category 0 returns 5 and category 5 returns 10; callers
    // subtract 5 to get the category back.
    for (int category = 0; category < clothing_categories; ++category)
        menu.choices.push_back({item_category_name(category), 5 + category});
    menu.choices.push_back({"Body", store_body});
    menu.choices.push_back({"Chips", store_chips});
    menu.choices.push_back({"Leave the store", store_leave});
    return run_menu(controls, sound, scene, menu);
}

// Lists no items and changes nothing in the slot. The title gives the category's name and item
// count, and the single choice returns the category passed in.
int run_item_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene,
                    save_game_initializing&, int category)
{
    const std::string title = std::string("run_item_select: ") + item_category_name(category) + ", " +
                              std::to_string(item_count(category)) + " items";
    return run_menu(controls, sound, scene, {title, {{"Back to the store", category}}, 0, screen_back});
}

// Highlights the slot's present species and returns the chosen index, having stored it if it
// differs.
int run_model_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene,
                     save_game_initializing&)
{
    save_game_data* slot = current_save_slot();
    stand_in_menu menu{"run_model_select", {}, slot_species(slot), screen_back};
    for (int species = 0; species < species_count(); ++species)
        menu.choices.push_back({short_name(character_model_name(species)), species});
    // A new slot gets no "Keep" entry, so there the player either picks a species or goes back.
    if (!slot_is_new(slot))
        menu.choices.push_back({"Keep", screen_keep});
    const int chosen = run_menu(controls, sound, scene, menu);
    // The range test keeps results that are not species out of the slot. A real change also resets
    // the skin to 0, because skins are numbered per species and the old number may not exist for
    // the new one. Choosing the same species again leaves the skin alone.
    if (chosen >= 0 && chosen < species_count() && chosen != slot_species(slot)) {
        set_slot_species(slot, chosen);
        set_skin(slot, 0);
    }
    return chosen;
}

int run_skin_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene,
                    save_game_initializing&)
{
    save_game_data* slot = current_save_slot();
    // The species is read once, so the list of skins and the range check after the menu use the
    // same count.
    const int species = slot_species(slot);
    stand_in_menu menu{"run_skin_select", {}, slot_skin(slot), screen_back};
    for (int skin = 0; skin < skin_count(species); ++skin)
        menu.choices.push_back({short_name(skin_texture_name(species, skin)), skin});
    menu.choices.push_back({"Keep", screen_keep});
    const int chosen = run_menu(controls, sound, scene, menu);
    // Only a skin index the species has is stored; other results just go back to the caller.
    if (chosen >= 0 && chosen < skin_count(species))
        set_skin(slot, chosen);
    return chosen;
}

int run_chips_select(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene,
                     save_game_initializing&)
{
    return run_menu(controls, sound, scene, {"run_chips_select", {{"Done", 1}}, 0, screen_back});
}

// The only choice and the back action both return screen_back, so the caller sees one outcome. The
// integer parameter is ignored.
int run_options(game_controls& controls, sound_engine& sound, const localization&, Ui::Scene& scene, int)
{
    return run_menu(controls, sound, scene, {"run_options", {{"Back", screen_back}}, 0, screen_back});
}

}  // namespace tal
