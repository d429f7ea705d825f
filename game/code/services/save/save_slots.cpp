#include "services/save/save_slots.h"

#include <cstring>
#include <stdexcept>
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

}  // namespace

save_game_data* get_save_slot(int index)
{
    boost::shared_ptr<save_game_data>& slot = g_slots[index];
    if (!slot)
        slot = make_save_game_data();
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
    const std::uint8_t* blob = image.Read(length, 1);
    const boost::shared_ptr<re::iterator_reader> reader = re::make_iterator_reader(blob, length);
    drop_save_slots();
    try {
        for (int index = 0; index < save_slot_count; ++index) {
            g_slots[index] = make_save_game_data(reader.get());
            if (!has_default_counts(*g_slots[index]))
                throw std::runtime_error("save slot " + std::to_string(index) + " has " +
                                         std::to_string(g_slots[index]->levels.size()) + " level records and " +
                                         std::to_string(g_slots[index]->items.size()) + " item cells");
        }
    } catch (...) {
        drop_save_slots();
        throw;
    }
}

}  // namespace tal
