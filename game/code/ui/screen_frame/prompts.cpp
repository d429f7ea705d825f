/*
 * Matches the prompt pictures and the cursor to the input device in use, either by a direct call
 * or through a tick that a dialog runs each frame.
 */
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/input_mode/input_mode.h"
#include "ui/screen_frame/screen_frame.h"

namespace tal {

void refresh_back_prompt(const boost::shared_ptr<image_control>& back)
{
    back->SetImage(back_prompt_image());
}

void refresh_prompts(const boost::shared_ptr<image_control>& back, const boost::shared_ptr<image_control>& confirm)
{
    refresh_back_prompt(back);
    confirm->SetImage(confirm_prompt_image());
    show_cursor_for_input();
}

void show_cursor_for_input()
{
    ui_show_game_cursor(!use_pad_prompts());
}

// The pointer variables must outlive the tick, so pass the screen's own locals and not
// temporaries.
dialog_tick prompts_tick(const boost::shared_ptr<image_control>& back, const boost::shared_ptr<image_control>& confirm)
{
    return [&back, &confirm](dialog&, int) { refresh_prompts(back, confirm); };
}

dialog_tick back_prompt_tick(const boost::shared_ptr<image_control>& back)
{
    return [&back](dialog&, int) { refresh_back_prompt(back); };
}

}  // namespace tal
