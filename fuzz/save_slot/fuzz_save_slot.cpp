// The save slot reader: any bytes either read as a slot or end with the stream's error. A slot
// that reads names a species and skin that exist, and writes back to a form that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/items/items.h"
#include "services/re/iterator_reader.h"
#include "services/re/iterator_writer.h"
#include "services/save_data/save_game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    boost::shared_ptr<tal::save_game_data> slot;
    try {
        slot = tal::make_save_game_data(re::make_iterator_reader(data, size).get());
    } catch (const re::xstream_error&) {
        return 0;
    }
    tal::skin_texture_name(slot->species, slot->skin);
    tal::slot_level_locked(slot.get(), "fuzz.scene");
    tal::claim_level_record(slot.get(), "fuzz.scene");

    std::vector<std::uint8_t> written;
    tal::write_save_game_data(*re::make_iterator_writer(written), *slot);
    const auto again = tal::make_save_game_data(re::make_iterator_reader(written.data(), written.size()).get());
    std::vector<std::uint8_t> rewritten;
    tal::write_save_game_data(*re::make_iterator_writer(rewritten), *again);
    if (rewritten != written)
        std::abort();
    return 0;
}
