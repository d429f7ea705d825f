/*
 * Keeps the prompt pictures and mouse cursor in step with the input device, and turns the
 * character from held controls. Both functions keep no state and act once per call, so a screen
 * calls them every frame.
 */
#include "ui/store_frame/store_prompts.h"

#include "services/controls/game_controls.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/input_mode/input_mode.h"
#include "ui/screen_frame/screen_frame.h"

namespace tal {

namespace {

void show(image_control& prompt, const char* image)
{
    prompt.SetImage(Ostrel::Image::GetByName(image));
}

void show(image_control& prompt, const Ostrel::Reference<Ostrel::Image>& image)
{
    prompt.SetImage(image);
}

}  // namespace

// All four prompts must be set, since each is dereferenced unchecked.
void refresh_store_prompts(const store_prompts& prompts)
{
    // Asked once, so that the turn prompts and the cursor agree within a call: pad pictures
    // without a cursor, or keyboard pictures with one.
    const bool pad = use_pad_prompts();
    show(*prompts.back, back_prompt_image());
    show(*prompts.confirm, confirm_prompt_image());
    show(*prompts.left_turn, pad ? "button_leftTrigger.image" : "button_kb_L.image");
    show(*prompts.right_turn, pad ? "button_rightTrigger.image" : "button_kb_R.image");
    ui_show_game_cursor(!pad);
}

void turn_with_controls(turning_character& character, const game_controls& controls)
{
    if (rotate_right_held(&controls))
        character.turn(true);
    if (rotate_left_held(&controls))
        character.turn(false);
}

}  // namespace tal
