#pragma once
// The chips store's frame: the character turns, the prompts follow the input device, and the
// focused row becomes the selection, a chip counting as seen from the frame it has the focus.

#include "ui/chips_select/chip_rows.h"
#include "ui/chips_select/chips_state.h"
#include "ui/store_frame/store_prompts.h"

namespace tal {

class game_controls;
struct localization;
struct dialog;

void chips_select_tick(dialog& box, int focus, chips_state& state, chip_rows& rows, const localization& texts,
                       const game_controls& controls, store_prompts prompts);

}  // namespace tal
