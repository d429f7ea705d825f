/*
 * Adds the shared controls of the creation screens to a dialog the caller owns, and supplies the
 * per-frame step for them. The two prompt functions each fill their half of store_prompts, so both
 * run before the first creation_tick, which refreshes the whole set.
 */
#include "ui/character_creation/creation_screen.h"

#include "Gfx/Image/Image.h"
#include "services/controls/game_controls.h"
#include "ui/screen_frame/screen_frame.h"

namespace tal {

namespace {

constexpr float bottom_row = -305.0f;
constexpr float turn_prompt_y = -50.0f;
constexpr float select_x = 510.0f;

Ostrel::Ui::Xfm2 placed(float x, float y)
{
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {x, y};
    return place;
}

}  // namespace

void add_stage(dialog& box, float x)
{
    add_image(box, Ostrel::Image::GetByName("characterStage.image"), placed(x, 0.0f));
}

void add_confirm_prompts(dialog& box, store_prompts& prompts)
{
    // The confirm prompt's width is used for both so that the two prompts are spaced alike even if
    // their images differ in size.
    const unsigned width = confirm_prompt_image()->GetWidth();
    prompts.back = add_back_prompt(box, width);
    prompts.back->SetEnabled(false);
    prompts.confirm = add_confirm_prompt(box, width);
    prompts.confirm->SetEnabled(false);
}

void add_turn_prompts(dialog& box, store_prompts& prompts, float left_x, float right_x)
{
    // The triggers whatever the input; the tick shows the keys from the first frame on.
    prompts.left_turn =
        add_image(box, Ostrel::Image::GetByName("button_leftTrigger.image"), placed(left_x, turn_prompt_y));
    prompts.right_turn =
        add_image(box, Ostrel::Image::GetByName("button_rightTrigger.image"), placed(right_x, turn_prompt_y));
}

void add_select_button(dialog& box, const Ostrel::TextLayout& caption)
{
    const boost::shared_ptr<button_control> button =
        add_button(box, Ostrel::Image::GetByName("navArrow_right.image"), {}, {});
    // This id makes the arrow stand for confirming rather than for a choice of its own.
    button->SetId(dialog_confirm_focus_id);
    button->SetText(caption);
    button->SetPosition(select_x, bottom_row);
}

void creation_tick(turntable& preview, const game_controls& controls, const store_prompts& prompts)
{
    // Two separate tests rather than an else: with both inputs held the angle goes up by 0.07 and
    // down by 0.07 in the same frame.
    if (rotate_right_held(&controls))
        turntable_step(preview, true);
    if (rotate_left_held(&controls))
        turntable_step(preview, false);
    refresh_store_prompts(prompts);
}

}  // namespace tal
