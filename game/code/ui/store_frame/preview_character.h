#pragma once
// The store screens' character: the drawn preview on its turntable, with the store's try-on
// bookkeeping when it is the store's kind.

#include <boost/shared_ptr.hpp>

#include "ui/character_preview/visible_ui_model.h"
#include "ui/item_grid/store_character.h"

namespace tal {

class preview_character : public store_character {
public:
    explicit preview_character(boost::shared_ptr<VisibleUiModel> preview);

    int try_on(save_game_data* slot, int category, int item) override;
    void take_off_category(save_game_data* slot, int category) override;
    void undo_try_on(save_game_data* slot) override;
    void restore_taken_off() override;
    void forget_taken_off(save_game_data* slot) override;
    void equip_last(save_game_data* slot) override;
    void store_body_parts(save_game_data* slot) override;
    void turn(bool right) override;

private:
    boost::shared_ptr<VisibleUiModel> m_preview;
};

}  // namespace tal
