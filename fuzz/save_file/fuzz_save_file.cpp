// The save file as the game reads it: the back end reads a file as far as the image's size, so
// the input is cut to that size, and the participants read it. Whatever the bytes, every slot then
// holds values in range with the default counts and only its own species' body parts worn, and
// the image a commit would write of them reads back to itself.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "Win/CardSave/CardSave.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"

namespace {

std::size_t g_image_size = 0;

std::vector<std::uint8_t> image_of_slots()
{
    Ostrel::CardSave::Image written;
    Ostrel::CardSave::WriteAll(written);
    std::vector<std::uint8_t> image(g_image_size, 0);
    std::memcpy(image.data(), written.Data(), std::min(written.Size(), image.size()));
    return image;
}

void read_image(const std::vector<std::uint8_t>& bytes)
{
    Ostrel::CardSave::Image image;
    image.Assign(bytes.data(), bytes.size());
    Ostrel::CardSave::ReadAll(image);
}

bool in_range(const tal::save_game_data& slot)
{
    const tal::save_game_data fresh;
    const auto volume_in_range = [](float volume) { return !std::isnan(volume) && volume >= 0 && volume <= 1; };
    bool good = volume_in_range(slot.sfx_volume) && volume_in_range(slot.music_volume) && slot.coins >= 0 &&
                slot.play_time >= -1 && slot.species >= 0 && slot.species < tal::species_count() && slot.skin >= 0 &&
                slot.skin < tal::skin_count(slot.species) && slot.levels.size() == fresh.levels.size() &&
                slot.items.size() == fresh.items.size();
    for (const tal::level_record& record : slot.levels)
        good = good && record.best_coins >= 0;
    for (int part = 0; good && part < tal::item_count(tal::body_category); ++part)
        good =
            part / 10 == slot.species || (tal::slot_item_state(&slot, tal::body_category, part) & tal::item_worn) == 0;
    return good;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Ostrel::CardSave::Image image;
    Ostrel::CardSave::ComputeLayout(0, image);
    g_image_size = Ostrel::CardSave::GetImageSize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> file(data, data + std::min(size, g_image_size));
    try {
        read_image(file);
    } catch (const tal::damaged_save_slots&) {
        // The slots that read are kept, the others are fresh.
    } catch (const std::exception&) {
        tal::drop_save_slots();
    }
    for (int index = 0; index < tal::save_slot_count; ++index)
        if (!in_range(*tal::get_save_slot(index)))
            __builtin_trap();

    const std::vector<std::uint8_t> written = image_of_slots();
    read_image(written);
    if (image_of_slots() != written)
        __builtin_trap();
    return 0;
}
