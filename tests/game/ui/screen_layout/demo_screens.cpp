/*
 * Puts the demo rig into one screen at a time by handing its controls, sound, texts, scene or save
 * to the game's own function for that screen. The screen functions share the signature of start,
 * so a table can hold them directly; message_box needs arguments of its own and returns a callable
 * of that type instead. play_slot works on the save slots alone and belongs before the start of a
 * screen that reads them.
 */
#include "demo_screens.h"

#include "services/campaign/campaign_table.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/char_select/char_screen.h"
#include "ui/chips_select/chips_store.h"
#include "ui/item_select/item_store.h"
#include "ui_control/ui_control.h"

namespace uitest::demo_screens {

void play_slot(int index)
{
    tal::save_game_data* slot = tal::get_save_slot(index);
    tal::mark_slot_started(slot);
    // Levels are unlocked by name, so rows of another kind and level rows with a null name are
    // passed over.
    for (const tal::campaign_row& row : tal::campaign_table)
        if (row.kind == tal::campaign_level && row.name != nullptr)
            tal::unlock_slot_level(slot, row.name);
}

void title(demo_screen_rig& r)
{
    tal::run_start_screen(r.ui.controls, r.ui.sound, r.ui.scene, *r.ui.texts);
}

void file_select(demo_screen_rig& r)
{
    tal::run_main_menu(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
}

void hub(demo_screen_rig& r)
{
    tal::run_select_mode_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 5);
}

void world_select(demo_screen_rig& r)
{
    // Worlds count from 0 here, so 1 focuses the second.
    tal::run_world_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 1);
}

void level_select(demo_screen_rig& r)
{
    tal::run_level_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 1);
}

void options(demo_screen_rig& r)
{
    tal::run_options(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
}

void body_select(demo_screen_rig& r)
{
    tal::run_model_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
}

void coat_select(demo_screen_rig& r)
{
    tal::run_skin_select(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.save);
}

void store_categories(demo_screen_rig& r)
{
    tal::run_char_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0, r.store);
}

void hats(demo_screen_rig& r)
{
    tal::run_item_store(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0, r.store);
}

void chips(demo_screen_rig& r)
{
    tal::run_chips_store(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, r.store);
}

void pause_menu(demo_screen_rig& r)
{
    tal::run_pause_menu(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene);
}

void in_game_options(demo_screen_rig& r)
{
    tal::run_in_game_options(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
}

void controls(demo_screen_rig& r)
{
    tal::run_controls_screen(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene, 0);
}

start message_box(int kind, const char* text_key)
{
    // The pointer is captured, not the characters, so the key has to outlive the returned
    // function; a string literal does.
    return [kind, text_key](demo_screen_rig& r) {
        // The text is looked up when the box is started, because the texts belong to the rig,
        // which need not exist while a table is built.
        tal::message_box_ask(r.ui.controls, r.ui.sound, *r.ui.texts, r.ui.scene,
                             tal::localize(r.ui.texts.get(), text_key), kind);
    };
}

void first_cinematic(demo_screen_rig& r)
{
    // Unlike the menus, the cinematic takes the rig's own controls and sound, not those of r.ui.
    tal::run_cinematic_dialog(r.ui.scene, "1", r.controls, r.sound);
}

void credits(demo_screen_rig& r)
{
    tal::run_credits_screen(r.ui.controls);
}

}  // namespace uitest::demo_screens
