// The four worlds side by side under two logos; a world with no unlocked level shows its locked
// picture and cannot be chosen.

#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "ui/screen_frame/screen_frame.h"
#include "ui/world_select/world_select.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

// One column of the screen: x is shared by the world's button, its text box and its name, and
// name_key is looked up in the localization.
struct world_entry {
    const char* image;
    const char* locked_image;
    const char* name_key;
    float x;
};

// The position in this table is the world number given to world_is_locked, and the button id is
// that number plus 1, so reordering the rows changes which levels a picture stands for.
const world_entry worlds[world_count] = {
    {"world_suburbia.image", "world_mountains_locked.image", "world_suburbia", -450.0f},
    {"world_mountains.image", "world_mountains_locked.image", "world_M_town", -165.0f},
    {"world_vexco.image", "world_vexco_locked.image", "world_VEXCO", 120.0f},
    {"world_kraken.image", "world_mountains_locked.image", "world_Kove", 440.0f},
};

// A pure translation: the identity transform with only its offset replaced.
Ostrel::Ui::Xfm2 placed(float x, float y)
{
    Ostrel::Ui::Xfm2 transform = Ostrel::Ui::IdentityXfm2();
    transform.t = {x, y};
    return transform;
}

}  // namespace

int run_world_select(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     int focus)
{
    const screen_fonts fonts = open_screen_fonts();
    // Not used again below, but the pointer holds the background until the dialog has finished
    // running.
    const boost::shared_ptr<BkgUiModel> background = make_menu_background(scene);
    const boost::shared_ptr<dialog> screen = make_screen_dialog(scene);
    dialog& box = *screen;
    add_frame_image(box);
    add_title_label(box, texts, fonts.small, "world_select_lbl");
    // Both prompts are placed by the confirm prompt's width.
    const unsigned prompt_width = confirm_prompt_image()->GetWidth();
    // Both prompts are kept because the tick callback given to dialog_run needs them.
    const boost::shared_ptr<image_control> back_prompt = add_back_prompt(box, prompt_width);
    const boost::shared_ptr<image_control> confirm_prompt = add_confirm_prompt(box, prompt_width);
    add_select_hint(box, texts, fonts.xxs);
    // The logos stand at the x of the second and fourth worlds, written out again here, so moving
    // those columns means changing both places.
    add_image(box, Ostrel::Image::GetByName("worldLogo_1.image"), placed(-165.0f, 150.0f));
    add_image(box, Ostrel::Image::GetByName("worldLogo_2.image"), placed(440.0f, 150.0f));
    const save_game_data* slot = current_save_slot();
    for (int world = 0; world < world_count; ++world) {
        const world_entry& entry = worlds[world];
        const boost::shared_ptr<button_control> button =
            add_button(box, Ostrel::Image::GetByName(entry.image), {}, Ostrel::Image::GetByName(entry.locked_image));
        // Ids run from 1 to 4, and the links below name their neighbours by the same ids: world 1
        // has id 2 and links left to 1 and right to 3.
        button->SetId(world + 1);
        button->SetPosition(entry.x, -57.0f);
        button->SetEnabled(!world_is_locked(slot, world));
        add_image(box, Ostrel::Image::GetByName("textBox.image"), placed(entry.x, -120.0f));
        add_free_text(box, lay_out_centred(localize(&texts, entry.name_key), fonts.xxs, 200), entry.x, -120.0f);
        // Only left and right move, and not past the ends.
        dialog_link(box, world + 1, world + 1, world + 1, world > 0 ? world : world + 1,
                    world + 1 < world_count ? world + 2 : world + 1);
    }
    add_back_button(box, texts, fonts.xxs);
    // The focus argument counts worlds from 0 while the ids start at 1, so focus 2 selects the
    // button with id 3.
    dialog_set_focus(box, focus + 1);
    return dialog_run(box, controls, sound, prompts_tick(back_prompt, confirm_prompt));
}

}  // namespace tal
