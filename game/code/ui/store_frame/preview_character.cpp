/*
 * Adapts a VisibleUiModel to the store_character interface. The try-on calls pass straight to the
 * model, which holds all the state, while turning goes through turntable_step on that same model.
 */
#include "ui/store_frame/preview_character.h"

#include <utility>

namespace tal {

// Shares ownership of the model. The pointer must not be null, as the methods use it unchecked.
preview_character::preview_character(boost::shared_ptr<VisibleUiModel> preview) : m_preview(std::move(preview)) {}

int preview_character::try_on(save_game_data* slot, int category, int item)
{
    return m_preview->try_on(slot, category, item);
}

void preview_character::take_off_category(save_game_data* slot, int category)
{
    m_preview->take_off_category(slot, category);
}

void preview_character::undo_try_on(save_game_data* slot)
{
    m_preview->undo_try_on(slot);
}

void preview_character::restore_taken_off()
{
    m_preview->restore_taken_off();
}

void preview_character::forget_taken_off(save_game_data* slot)
{
    m_preview->forget_taken_off(slot);
}

void preview_character::equip_last(save_game_data* slot)
{
    m_preview->equip_last(slot);
}

void preview_character::store_body_parts(save_game_data* slot)
{
    m_preview->store_body_parts(slot);
}

// Makes one turntable step per call, so the speed depends on how often the caller repeats it.
void preview_character::turn(bool right)
{
    turntable_step(*m_preview, right);
}

}  // namespace tal
