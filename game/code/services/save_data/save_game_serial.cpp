#include "services/save_data/save_game_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "services/items/items.h"
#include "services/re/binary_stream.h"

namespace tal {

namespace {

// Version texts written before the slot and before each record; a reader takes them as they
// come and compares them with nothing.
const char slot_format[] = "FMT:1.0";
const char record_format[] = "FMT:2.0";

void put_u32(re::binary_writer& writer, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    re::transfer_exact(writer, bytes, 4);
}

void put_i32(re::binary_writer& writer, std::int32_t value)
{
    put_u32(writer, static_cast<std::uint32_t>(value));
}

void put_f32(re::binary_writer& writer, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    put_u32(writer, bits);
}

void put_text(re::binary_writer& writer, const char* text)
{
    const std::size_t length = std::strlen(text);
    put_u32(writer, static_cast<std::uint32_t>(length));
    re::transfer_exact(writer, text, length);
}

std::uint32_t get_u32(re::binary_reader& reader)
{
    std::uint8_t bytes[4];
    re::transfer_exact(reader, bytes, 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t get_i32(re::binary_reader& reader)
{
    return static_cast<std::int32_t>(get_u32(reader));
}

float get_f32(re::binary_reader& reader)
{
    const std::uint32_t bits = get_u32(reader);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The text's bytes are skipped: nothing reads them.
void skip_text(re::binary_reader& reader)
{
    std::uint32_t length = get_u32(reader);
    char scratch[256];
    while (length > 0) {
        const std::uint32_t n = std::min<std::uint32_t>(length, sizeof scratch);
        re::transfer_exact(reader, scratch, n);
        length -= n;
    }
}

// Reads count items into the vector, which keeps its values past those read and takes the
// defaults for new ones. It grows only as items arrive, so a count larger than the data ends
// with the stream's error rather than a huge allocation.
template <class T, class ReadOne>
void read_vector(re::binary_reader& reader, std::vector<T>& values, ReadOne read_one)
{
    const std::uint32_t count = get_u32(reader);
    if (values.size() > count)
        values.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == values.size())
            values.emplace_back();
        read_one(values[i]);
    }
}

float stored_volume(float volume)
{
    return std::isnan(volume) ? default_volume : std::clamp(volume, 0.0f, 1.0f);
}

std::int32_t stored_count(std::int32_t count)
{
    return std::max(count, 0);
}

std::int32_t stored_play_time(std::int32_t time)
{
    return time < -1 ? 0 : time;
}

}  // namespace

void write_save_game_data(re::binary_writer& writer, const save_game_data& slot)
{
    put_text(writer, slot_format);
    put_f32(writer, slot.sfx_volume);
    put_f32(writer, slot.music_volume);
    put_i32(writer, slot.species);
    put_i32(writer, slot.skin);
    put_i32(writer, slot.play_time);
    put_i32(writer, slot.coins);
    put_i32(writer, slot.reserved);
    put_u32(writer, static_cast<std::uint32_t>(slot.levels.size()));
    for (const level_record& record : slot.levels) {
        put_text(writer, record_format);
        re::transfer_exact(writer, record.scene_name, scene_name_size);
        put_i32(writer, record.best_coins);
        put_i32(writer, record.second_best);
        put_i32(writer, record.best_time);
        put_u32(writer, record.locked ? 1 : 0);
    }
    put_u32(writer, static_cast<std::uint32_t>(slot.items.size()));
    for (std::int32_t cell : slot.items)
        put_i32(writer, cell);
}

void read_save_game_data(re::binary_reader& reader, save_game_data& slot)
{
    skip_text(reader);
    slot.sfx_volume = stored_volume(get_f32(reader));
    slot.music_volume = stored_volume(get_f32(reader));
    slot.species = get_i32(reader);
    slot.skin = get_i32(reader);
    limit_species_and_skin(slot);
    slot.play_time = stored_play_time(get_i32(reader));
    slot.coins = stored_count(get_i32(reader));
    slot.reserved = get_i32(reader);
    read_vector(reader, slot.levels, [&reader](level_record& record) {
        skip_text(reader);
        re::transfer_exact(reader, record.scene_name, scene_name_size);
        record.best_coins = stored_count(get_i32(reader));
        record.second_best = get_i32(reader);
        record.best_time = get_i32(reader);
        record.locked = get_u32(reader) != 0;
    });
    read_vector(reader, slot.items, [&reader](std::int32_t& cell) { cell = get_i32(reader); });
    // A grid of other counts is the caller's to refuse; the parts are found in the default grid only.
    if (slot.items.size() == static_cast<std::size_t>(item_category_count() * largest_item_count()))
        limit_body_parts(slot);
}

}  // namespace tal
