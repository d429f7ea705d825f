// A world's four level slots as numbered boxes over the focused level's backdrop. A box is
// confirmed once to select it, which enables and focuses the go button; go, or the same box
// again, starts it. Locked levels carry a lock and cannot be confirmed.

#include <array>

#include "services/campaign/campaign_table.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "ui/level_select/level_select.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr float box_x[level_slots] = {-240.0f, -90.0f, 90.0f, 240.0f};
constexpr float box_y = 125.0f;
// The slots form two pairs, so the numbering starts again at the third.
const char* const box_captions[level_slots] = {"one", "two", "one", "two"};

Ostrel::Ui::Xfm2 placed(float x, float y)
{
    Ostrel::Ui::Xfm2 transform = Ostrel::Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

bool level_locked(int world, int level)
{
    return slot_level_locked(current_save_slot(), campaign_level_scene(world, level));
}

// The last box before the first locked one among slots 1 to 3; slot 0 is not looked at.
int first_focused_level(int world)
{
    // With slot 1 open and 2 locked the loop stops at 2 and 1 is returned; with none locked it
    // stops at 4 and 3 is returned. A locked slot 1 gives 0 whatever follows.
    int level = 1;
    while (level < level_slots && !level_locked(world, level))
        ++level;
    return level - 1;
}

}  // namespace

// Returns dialog_back_id or the chosen slot, 0 to 3. The controls are built once; after that each
// pass of the loop runs the dialog until something is confirmed, then returns, changes the
// selection or ignores the id.
int run_level_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     int world)
{
    const screen_fonts fonts = open_screen_fonts();
    const boost::shared_ptr<dialog> screen = make_screen_dialog(scene);
    dialog& box = *screen;
    // Added first so that the frame, the boxes and the texts are drawn over it; its image is set
    // further down, once the first focused level is known.
    const boost::shared_ptr<image_control> background = add_image(box, {}, placed(0.0f, 0.0f));
    add_frame_image(box);
    add_title_label(box, texts, fonts.small, "level_select_lbl", 500);
    std::array<boost::shared_ptr<button_control>, level_slots> boxes;
    for (int level = 0; level < level_slots; ++level) {
        boxes[std::size_t(level)] = add_button(box, Ostrel::Image::GetByName("levelBox.image"), {}, {});
        button_control& level_box = *boxes[std::size_t(level)];
        level_box.SetId(first_level_box_id + level);
        level_box.SetPosition(box_x[level], box_y);
        // A locked box gets a lock in place of its caption, and being disabled it cannot be the id
        // that dialog_run returns.
        if (level_locked(world, level)) {
            level_box.SetEnabled(false);
            add_image(box, Ostrel::Image::GetByName("largeLock.image"), placed(box_x[level], box_y));
        } else {
            level_box.SetText(lay_out_centred(localize(&texts, box_captions[level]), fonts.small, 60));
        }
    }
    add_image(box, Ostrel::Image::GetByName("iconClock.image"), placed(-180.0f, -10.0f));
    add_image(box, Ostrel::Image::GetByName("iconCoins.image"), placed(-180.0f, -85.0f));
    // Slots 0 and 2 supply the themes of their pairs, and each label stands midway between its two
    // boxes: (-240 + -90) / 2 = -165.
    add_free_text(box, lay_out_centred(localize(&texts, campaign_level_theme(world, 0)), fonts.xs, 300), -165.0f,
                  225.0f);
    add_free_text(box, lay_out_centred(localize(&texts, campaign_level_theme(world, 2)), fonts.xs, 300), 165.0f,
                  225.0f);
    const boost::shared_ptr<Ostrel::Ui::VisibleText> time = add_free_text(box, {}, -122.0f, -10.0f);
    const boost::shared_ptr<Ostrel::Ui::VisibleText> coins = add_free_text(box, {}, -122.0f, -85.0f);
    const boost::shared_ptr<button_control> go = add_button(box, Ostrel::Image::GetByName("bigArrow.image"), {},
                                                            Ostrel::Image::GetByName("bigArrowDisabled.image"));
    go->SetId(go_button_id);
    go->SetText(lay_out_centred(localize(&texts, "go"), fonts.small, 100));
    go->SetPosition(265.0f, -150.0f);
    go->SetEnabled(false);
    add_back_button(box, texts, fonts.xxs);

    for (int level = 0; level < level_slots; ++level) {
        const int id = first_level_box_id + level;
        // The row has no wrap: the end boxes link to themselves. Down leads from each box to the
        // go button.
        dialog_link(box, id, id, go_button_id, level > 0 ? id - 1 : id, level + 1 < level_slots ? id + 1 : id);
    }
    // Up from go returns to the first box, whichever level is selected.
    dialog_link(box, go_button_id, first_level_box_id, go_button_id, go_button_id, go_button_id);
    const int first = first_focused_level(world);
    dialog_set_focus(box, first_level_box_id + first);
    background->SetImage(Ostrel::Image::GetByName(level_background(world, first)));

    // Stays -1 until a box is confirmed. The go button is disabled for just as long, so a
    // confirmed go has a slot to return.
    int selected = -1;
    for (;;) {
        // The tick holds the selection made before this run.
        const dialog_tick tick = [&, selected](dialog& shown, int) {
            show_level_details(shown, *background, world, fonts.xs, *time, *coins, selected);
        };
        const int chosen = dialog_run(box, controls, sound, tick);
        if (chosen == dialog_back_id)
            return chosen;
        if (chosen == go_button_id)
            return selected;
        const int level = chosen - first_level_box_id;
        // Other ids change nothing, and the dialog runs again.
        if (level < 0 || level >= level_slots)
            continue;
        if (level == selected)
            return level;
        // Only one box shows the selected picture, so the earlier one gets its plain image back.
        if (selected >= 0)
            boxes[std::size_t(selected)]->SetImage(Ostrel::Image::GetByName("levelBox.image"));
        boxes[std::size_t(level)]->SetImage(Ostrel::Image::GetByName("levelBoxSelected.image"));
        selected = level;
        show_level_details(box, *background, world, fonts.xs, *time, *coins, selected);
        go->SetEnabled(true);
        // With the focus on go, the tick finds no focused box and shows the level in selected,
        // which the next pass of the loop captures anew.
        dialog_set_focus(box, go_button_id);
    }
}

}  // namespace tal
