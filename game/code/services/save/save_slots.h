#pragma once
// The three save slots the game keeps for the whole run, and the save-card participant
// "Talvenor8" that writes and reads them as one blob: a u32 length, then the serial form of slot
// 0, 1 and 2.

#include <boost/shared_ptr.hpp>
#include <stdexcept>
#include <string>

#include "Win/CardSave/CardSave.h"
#include "services/save_data/save_game_data.h"

namespace tal {

inline constexpr int save_slot_count = 3;

// Slot 0 to 2, made with the defaults when empty; the table keeps ownership.
// A level run takes it by shared pointer with shared_from_this.
save_game_data* get_save_slot(int index);
save_game_data* current_save_slot();
// Only 0 to 2 are valid, and the caller keeps within them.
void set_current_save_slot(int index);
int current_save_slot_index();
// Empties the table: each slot is made anew with the defaults on its next use.
void drop_save_slots();

// Thrown by save_slots_read when some slots did not read, or the slots' length is damaged; the
// message names what is wrong.
class damaged_save_slots : public std::runtime_error {
public:
    damaged_save_slots(const std::string& message, unsigned slots) : std::runtime_error(message), m_slots(slots) {}
    // True for a slot that did not read and was made with the defaults.
    bool slot_damaged(int index) const { return ((m_slots >> index) & 1) != 0; }

private:
    unsigned m_slots;
};

void save_slots_write(Ostrel::CardSave::Image& image);
// Rebuilds all three slots from the image. Every slot this game writes has the default slot's
// record and cell counts and so its serial size, so slot n is read from the n-th run of that many
// bytes after the blob's length, whatever the length says, and damage to one slot cannot shift
// the others. A slot whose bytes are missing, end early or give other counts (a commit could not
// write it back in the image's size) is made with the defaults while the others keep what they
// read, and then damaged_save_slots is thrown; so it is when the length is not the three slots'.
// An image too short for the length itself throws before any slot changes.
void save_slots_read(Ostrel::CardSave::Image& image);

}  // namespace tal
