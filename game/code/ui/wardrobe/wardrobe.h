#pragma once
// What a character being dressed in the store wears: the worn items in the order they were put
// on, the equipped item taken off to make room for a try-on, and which of the species' ten body
// parts show. The bookkeeping reads and writes the slot's item state bits; the models that stand
// for the worn items are kept by whoever draws them, which the two callbacks keep in step (the
// worn item at position k is the k-th worn model).

#include <boost/function.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "services/items/items.h"

namespace tal {

class save_game_data;

struct worn_item {
    int category = -1;
    int item = -1;
    bool operator==(const worn_item&) const = default;
};

struct wardrobe_models {
    // Append the record's model, on the character's rig, after the worn models.
    boost::function<void(const item_record&)> put_on;
    // Remove the worn model at the position.
    boost::function<void(std::size_t)> take_off;
};

class wardrobe {
public:
    explicit wardrobe(wardrobe_models models);

    // Dresses the character in the item, taking off what it wears of the category first; returns
    // the price still to pay: 0 for an owned item (which is marked seen) and for item < 0, which
    // changes nothing.
    int try_on(save_game_data* slot, int category, int item);
    // The first worn item of the category comes off; an equipped one is remembered as taken off.
    void take_off_category(save_game_data* slot, int category);
    void put_on(int category, int item, const item_record& record);
    // The last worn item comes off again unless it is equipped.
    void undo_try_on(save_game_data* slot);
    // The remembered item goes back on; its state bits are left as they are.
    void restore_taken_off();
    // The remembered item stops being equipped and is forgotten.
    void forget_taken_off(save_game_data* slot);
    // The last worn item becomes owned, seen and equipped; nothing when nothing is worn.
    void equip_last(save_game_data* slot);
    // Hides again the parts of the mask that a worn item hides.
    void rehide_parts(std::uint32_t mask);
    // The shown parts become the equipped bits of the species' body items; other bits are kept.
    void store_body_parts(save_game_data* slot, int species) const;

    const std::vector<worn_item>& worn() const { return m_worn; }
    worn_item taken_off() const { return m_taken_off; }
    // Bit i: body part i is drawn.
    std::uint32_t shown_parts = 0;

private:
    void remove(std::size_t position);

    wardrobe_models m_models;
    std::vector<worn_item> m_worn;
    worn_item m_taken_off;
};

// The species' body items: part i is item species x parts + i of the body category.
int parts_per_species();

}  // namespace tal
