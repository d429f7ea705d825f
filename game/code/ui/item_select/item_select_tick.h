#pragma once
// The item store's frame: the character turns, the prompts follow the input device, and the
// focused box is tried on at once; a page arrow with the focus puts the equipped item back.

#include "ui/item_grid/buttons_display.h"
#include "ui/item_grid/tick_state.h"
#include "ui/store_frame/store_prompts.h"

namespace tal {

class game_controls;
struct localization;
struct dialog;

inline constexpr int page_left_id = 3;
inline constexpr int page_right_id = 4;

void item_select_tick(dialog& box, int focus, tick_state& state, buttons_display& display, const localization& texts,
                      const game_controls& controls, store_prompts prompts);

}  // namespace tal
