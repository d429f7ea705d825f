#pragma once
// What the store screens ask of the character preview: turning it, and in the item store the
// try-on bookkeeping over the save slot's item state bits.

namespace tal {

class save_game_data;

class turning_character {
public:
    virtual ~turning_character() = default;

    // One frame's turn of the turntable, to the right or to the left.
    virtual void turn(bool right) = 0;
};

class store_character : public turning_character {
public:
    // Dresses the character in the item (nothing for an item below 0); returns the price still to
    // pay, 0 when the item is owned, which marks it seen.
    virtual int try_on(save_game_data* slot, int category, int item) = 0;
    // Takes off what the character wears of the category, remembering an equipped item.
    virtual void take_off_category(save_game_data* slot, int category) = 0;
    // Takes off the item worn last unless it is equipped.
    virtual void undo_try_on(save_game_data* slot) = 0;
    // Puts the remembered equipped item back on.
    virtual void restore_taken_off() = 0;
    // The remembered item stops being equipped and is forgotten.
    virtual void forget_taken_off(save_game_data* slot) = 0;
    // The item worn last becomes owned, seen and equipped.
    virtual void equip_last(save_game_data* slot) = 0;
    // Writes which body parts the worn items leave shown into the slot.
    virtual void store_body_parts(save_game_data* slot) = 0;
};

}  // namespace tal
