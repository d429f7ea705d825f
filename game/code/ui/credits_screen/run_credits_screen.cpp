/*
 * Shows the credits, then advances ten more frames before control returns to the caller.
 */
#include "ui/credits_screen/credits_screen.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui_control/ui_control.h"

namespace tal {

void run_credits_screen(const game_controls& controls)
{
    show_credits(controls);
    for (int frame = 0; frame < 10; ++frame)
        ui_advance_frame();
}

}  // namespace tal
