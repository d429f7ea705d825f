/*
 * Keeps the save slots in a table and moves them between memory and the card image. An entry is
 * built on first use, so callers go through get_save_slot, not the table. Writing serializes the
 * slots back to back behind their total length; reading cuts the image into equal runs, rebuilds
 * each slot from its own run and reports damage only once the table is full again. Neither reading
 * nor dropping the slots changes the current index.
 */
#include "services/save/save_slots.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "services/re/iterator_reader.h"
#include "services/re/iterator_writer.h"

namespace tal {

namespace {

boost::shared_ptr<save_game_data> g_slots[save_slot_count];
int g_current_slot = 0;

const Ostrel::CardSave::Participant participant("Talvenor8", save_slots_read, save_slots_write);

bool has_default_counts(const save_game_data& slot)
{
    const save_game_data fresh;
    return slot.levels.size() == fresh.levels.size() && slot.items.size() == fresh.items.size();
}

std::size_t slot_serial_size()
{
    // A default slot is serialized on the first call and its size kept; slots with the same counts
    // serialize to the same size, since the form's texts and fields have fixed lengths.
    static const std::size_t size = [] {
        std::vector<std::uint8_t> form;
        write_save_game_data(*re::make_iterator_writer(form), save_game_data());
        return form.size();
    }();
    return size;
}

}  // namespace

save_game_data* get_save_slot(int index)
{
    boost::shared_ptr<save_game_data>& slot = g_slots[index];
    if (!slot)
        slot = make_save_game_data();
    // The raw pointer goes stale when drop_save_slots or save_slots_read replaces the entry,
    // unless its holder also shares ownership.
    return slot.get();
}

save_game_data* current_save_slot()
{
    return get_save_slot(g_current_slot);
}

void set_current_save_slot(int index)
{
    g_current_slot = index;
}

int current_save_slot_index()
{
    return g_current_slot;
}

void drop_save_slots()
{
    for (boost::shared_ptr<save_game_data>& slot : g_slots)
        slot.reset();
}

void save_slots_write(Ostrel::CardSave::Image& image)
{
    std::vector<std::uint8_t> blob;
    const boost::shared_ptr<re::iterator_writer> writer = re::make_iterator_writer(blob);
    // get_save_slot fills empty entries with defaults, so the blob holds a full run for each slot.
    for (int index = 0; index < save_slot_count; ++index)
        write_save_game_data(*writer, *get_save_slot(index));
    const auto length = static_cast<std::uint32_t>(blob.size());
    const std::uint8_t length_bytes[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                          static_cast<std::uint8_t>(length >> 16),
                                          static_cast<std::uint8_t>(length >> 24)};
    std::memcpy(image.Append(4, 1), length_bytes, 4);
    std::memcpy(image.Append(blob.size(), 1), blob.data(), blob.size());
}

void save_slots_read(Ostrel::CardSave::Image& image)
{
    const std::uint8_t* length_bytes = image.Read(4, 1);
    const std::uint32_t length = length_bytes[0] | length_bytes[1] << 8 | length_bytes[2] << 16 |
                                 static_cast<std::uint32_t>(length_bytes[3]) << 24;
    // The slots are read at their fixed offsets whatever the length says: a damaged length, or a
    // file cut short, costs only the slots whose bytes are not there.
    const std::size_t size = slot_serial_size();
    const std::size_t written = save_slot_count * size;
    const std::size_t present = std::min(image.Remaining(), written);
    const std::uint8_t* blob = image.Read(present, 1);
    // Dropped only after both image reads, so a throw from either leaves the old slots in place.
    drop_save_slots();
    std::string damaged;
    unsigned damaged_slots = 0;
    if (length != written)
        damaged = "the slots' length reads " + std::to_string(length) + ", not " + std::to_string(written);
    for (int index = 0; index < save_slot_count; ++index) {
        // With a size of 100 and 250 bytes present, slot 2 gets bytes 200 to 250 and ends early;
        // with 150 present, both its bounds clamp to 150 and its range is empty.
        const std::size_t begin = std::min<std::size_t>(index * size, present);
        const std::size_t end = std::min<std::size_t>(begin + size, present);
        try {
            g_slots[index] = make_save_game_data(re::make_iterator_reader(blob + begin, end - begin).get());
            if (!has_default_counts(*g_slots[index]))
                throw re::xstream_error(std::to_string(g_slots[index]->levels.size()) + " level records and " +
                                        std::to_string(g_slots[index]->items.size()) + " item cells");
        } catch (const re::xstream_error& error) {
            g_slots[index] = make_save_game_data();
            // Bit n marks slot n: damage to slots 0 and 2 gives 1 | 4 = 5. A wrong length alone
            // adds a message but no bit.
            damaged_slots |= 1u << index;
            damaged += (damaged.empty() ? "" : "; ") + ("save slot " + std::to_string(index) + ": ") + error.what();
        }
    }
    if (!damaged.empty())
        throw damaged_save_slots(damaged, damaged_slots);
}

}  // namespace tal
