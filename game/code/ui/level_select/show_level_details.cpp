/*
 * Fills the level select's picture, time and coin count for one level. The level comes from the
 * focused box or, when the focus is elsewhere, from the selection; it picks the backdrop from a
 * table and the scene whose best values are read from the current save slot.
 */
#include "Ui/TextLayout/Format.h"
#include "services/campaign/campaign_table.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/level_select/level_select.h"

namespace tal {

namespace {

const char* const backgrounds[4][level_slots] = {
    {"bg_suburbia_hoppel1.image", "bg_suburbia_hoppel2.image", "bg_suburbia_mall1.image", "bg_suburbia_mall2.image"},
    {"bg_mountains_cheese1.image", "bg_mountains_cheese2.image", "bg_mountains_area1.image",
     "bg_mountains_area2.image"},
    {"bg_vexco_assembly1.image", "bg_vexco_assembly2.image", "bg_vexco_labs1.image", "bg_vexco_labs2.image"},
    {"bg_kraken_ghostship1.image", "bg_kraken_ghostship2.image", "bg_kraken_graveyard1.image",
     "bg_kraken_graveyard2.image"},
};

Ostrel::TextLayout value_text(const std::string& text, const screen_font& xs)
{
    constexpr std::uint32_t anchored_left = 1;
    return lay_out(text.c_str(), xs, 200, Ostrel::Format::kAlignLeft, anchored_left);
}

}  // namespace

// The arguments index a 4 by 4 table directly, so both must be 0 to 3.
const char* level_background(int world, int level)
{
    return backgrounds[world][level];
}

void show_level_details(const dialog& box, image_control& background, int world, const screen_font& xs,
                        Ostrel::Ui::VisibleText& time, Ostrel::Ui::VisibleText& coins, int selected)
{
    show_cursor_for_input();
    const bool on_box = box.focus >= first_level_box_id && box.focus < first_level_box_id + level_slots;
    // Focus 7 is slot 7 - 5 = 2; on the go button the selected slot is used.
    const int level = on_box ? box.focus - first_level_box_id : selected;
    int best_coins = 0;
    int best_time = 0;
    // With -1 neither table is asked, the picture stays and both values remain 0.
    if (level >= 0) {
        background.SetImage(Ostrel::Image::GetByName(level_background(world, level)));
        const char* scene = campaign_level_scene(world, level);
        best_coins = slot_level_best_coins(current_save_slot(), scene);
        best_time = slot_level_best_time(current_save_slot(), scene);
    }
    time.SetText(value_text(hours_minutes(best_time), xs));
    coins.SetText(value_text(grouped_digits(best_coins), xs));
}

}  // namespace tal
