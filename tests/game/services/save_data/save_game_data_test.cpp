/*
 * Checks the serial form of one save slot and the functions that read and change it. The tests
 * write a slot to bytes, patch the bytes at known offsets where needed, read them back and compare
 * the result field by field. Values out of range are corrected while reading, whereas data that
 * ends early throws. The last tests work on the slot in memory, covering its limits, copying,
 * erasing and level records.
 */
#include "services/save_data/save_game_data.h"

#include "services/items/items.h"
#include "services/re/iterator_reader.h"
#include "services/re/iterator_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using bytes = std::vector<std::uint8_t>;

// Writes the fields as they stand, without limiting them. That lets tests store values the reader
// has to correct.
bytes serial_form(const tal::save_game_data& slot)
{
    bytes out;
    tal::write_save_game_data(*re::make_iterator_writer(out), slot);
    return out;
}

// Throws re::xstream_error when the bytes end before the slot does. The reader lives only for this
// call, so the bytes needn't outlive it.
boost::shared_ptr<tal::save_game_data> read_slot(const bytes& in)
{
    return tal::make_save_game_data(re::make_iterator_reader(in.data(), in.size()).get());
}

// Copies with memcpy because the offsets aren't aligned: species, for one, lies at 19. Four bytes
// must exist from the offset on, and the value takes the machine's byte order.
void put_i32(bytes& b, std::size_t offset, std::int32_t value)
{
    std::memcpy(&b[offset], &value, 4);
}

void expect_equal(const tal::save_game_data& a, const tal::save_game_data& b)
{
    EXPECT_EQ(a.sfx_volume, b.sfx_volume);
    EXPECT_EQ(a.music_volume, b.music_volume);
    EXPECT_EQ(a.species, b.species);
    EXPECT_EQ(a.skin, b.skin);
    EXPECT_EQ(a.play_time, b.play_time);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.reserved, b.reserved);
    EXPECT_EQ(a.items, b.items);
    // Stops this function if the counts differ, since the loop below indexes both vectors with one
    // counter. The calling test goes on.
    ASSERT_EQ(a.levels.size(), b.levels.size());
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        SCOPED_TRACE(i);
        // Compares the whole name buffer, including bytes after a terminator, so it also works for
        // a name that has none.
        EXPECT_EQ(std::memcmp(a.levels[i].scene_name, b.levels[i].scene_name, tal::scene_name_size), 0);
        EXPECT_EQ(a.levels[i].best_coins, b.levels[i].best_coins);
        EXPECT_EQ(a.levels[i].second_best, b.levels[i].second_best);
        EXPECT_EQ(a.levels[i].best_time, b.levels[i].best_time);
        EXPECT_EQ(a.levels[i].locked, b.levels[i].locked);
    }
}

// Offsets in the serial form.
constexpr std::size_t species_at = 11 + 8, skin_at = species_at + 4, levels_at = 11 + 28;
// Evaluates to 39 + 4 + 9056 = 9099. A level record is 283 bytes: an 11-byte version text, a
// 256-byte name and four 4-byte numbers. The remaining 1804 bytes of a default slot are the cell
// count and 450 cells.
constexpr std::size_t cells_at = levels_at + 4 + 32 * 283;

TEST(SaveGameData, DefaultSlotMatchesTheGoldenFile)
{
    std::ifstream in(DEFAULT_SLOT_FILE, std::ios::binary);
    const bytes golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Also stops the test when the golden file can't be opened, as `golden` is then empty.
    ASSERT_EQ(golden.size(), 10903u);
    EXPECT_EQ(serial_form(*tal::make_save_game_data()), golden);
    expect_equal(*read_slot(golden), *tal::make_save_game_data());
}

TEST(SaveGameData, EveryFieldRoundTripsAndTheVersionTextsAreNotCompared)
{
    auto slot = tal::make_save_game_data();
    // The volumes, species, skin, time and coins are all within the reader's limits, so any
    // difference after reading is an error of the round trip and not a correction.
    tal::set_slot_sfx_volume(slot.get(), 0.25f);
    tal::set_slot_music_volume(slot.get(), 0.75f);
    tal::set_slot_species(slot.get(), 1);
    tal::set_skin(slot.get(), 9);
    slot->play_time = 123456;
    slot->coins = 70;
    slot->reserved = 0x7EADBEEF;
    // i * 3 % 8 runs through 0, 3, 6, 1, 4, 7, 2, 5, so each pattern of the low three bits is
    // stored. The worn bit is then cleared on body parts outside 10 to 19, because reading would
    // move it to species 1 and the slots would differ.
    for (std::size_t i = 0; i < slot->items.size(); ++i)
        slot->items[i] = static_cast<std::int32_t>(i * 3 % 8);
    // Only the slot's own species' body parts can be worn (below).
    for (int part = 0; part < tal::item_count(tal::body_category); ++part)
        if (part / 10 != 1)
            tal::set_slot_item_state(slot.get(), tal::body_category, part,
                                     tal::slot_item_state(slot.get(), tal::body_category, part) & ~tal::item_worn);
    for (int i = 0; i < tal::level_record_count; ++i) {
        tal::level_record& r = slot->levels[static_cast<std::size_t>(i)];
        std::snprintf(r.scene_name, sizeof r.scene_name, "world%d/level%d.scene", i / 8, i);
        r.best_coins = 100 + i;
        // Negative on purpose: this field comes back as stored, unlike best_coins, which is raised
        // to 0.
        r.second_best = -i;
        r.best_time = 1000 * i;
        r.locked = i % 2;
    }
    // Fills all 256 bytes, so reading and writing must go by the buffer's size and not look for an
    // end of text.
    std::memset(slot->levels[31].scene_name, 'z', tal::scene_name_size);  // no terminator
    const bytes form = serial_form(*slot);
    ASSERT_EQ(form.size(), 10903u);
    expect_equal(*read_slot(form), *slot);

    // Other version texts, even of another length, read the same.
    bytes renamed = {3, 0, 0, 0, 'a', 'b', 'c'};
    // The new version text takes 4 + 3 = 7 bytes instead of 11, so everything after it moves four
    // bytes towards the start.
    renamed.insert(renamed.end(), form.begin() + 11, form.end());
    // The level count now lies at 35 and the first record's text length at 39, so its characters
    // start at 43. Three of the seven are changed and the length stays.
    std::memcpy(&renamed[levels_at - 4 + 4 + 4], "XYZ", 3);
    expect_equal(*read_slot(renamed), *slot);
}

TEST(SaveGameData, StoredSpeciesAndSkinAreLimited)
{
    // Species is limited to 0 to 3 and skin to 0 to 9, each by itself: 7 with skin 4 reads as 3
    // with skin 4.
    const struct {
        std::int32_t species, skin, read_species, read_skin;
    } cases[] = {{7, 12, 3, 9}, {7, 4, 3, 4}, {2, 10, 2, 9}, {-5, 3, 0, 3}, {1, -1, 1, 0}, {0, 9, 0, 9}};
    // One form serves all cases, because each case overwrites both fields.
    bytes form = serial_form(*tal::make_save_game_data());
    for (const auto& c : cases) {
        put_i32(form, species_at, c.species);
        put_i32(form, skin_at, c.skin);
        const auto slot = read_slot(form);
        EXPECT_EQ(slot->species, c.read_species) << c.species << "," << c.skin;
        EXPECT_EQ(slot->skin, c.read_skin) << c.species << "," << c.skin;
    }
}

// A part of another species' body does not fit the slot's rig: it reads as the same part of the
// slot's own species, whatever else is stored.
TEST(SaveGameData, StoredBodyPartsAreTheSlotsOwnSpecies)
{
    // Positions within a species' ten body parts. The item number is species * 10 + position, so
    // the head of species 2 is 24.
    constexpr int ears = 0, head = 4, tail = 9;
    for (int species = 0; species < tal::species_count(); ++species) {
        for (int other = 0; other < tal::species_count(); ++other) {
            if (other == species)
                continue;
            SCOPED_TRACE(testing::Message() << "species " << species << " wearing the parts of " << other);
            auto stored = tal::make_save_game_data();
            stored->species = species;
            // Clears the body a default slot wears, so that only the parts set below count.
            for (int part = 0; part < tal::item_count(tal::body_category); ++part)
                tal::set_slot_item_state(stored.get(), tal::body_category, part, 0);
            for (int part : {ears, head, tail})
                tal::set_slot_item_state(stored.get(), tal::body_category, other * 10 + part,
                                         tal::item_owned | tal::item_worn);
            // The slot's own head is already worn when the foreign head is moved to it. The result
            // must still be worn once, with nothing added.
            tal::set_slot_item_state(stored.get(), tal::body_category, species * 10 + head, tal::item_worn);

            const auto slot = read_slot(serial_form(*stored));
            for (int part = 0; part < tal::item_count(tal::body_category); ++part) {
                const bool own = part / 10 == species;
                const bool worn_part = part % 10 == ears || part % 10 == head || part % 10 == tail;
                // With species 1 wearing parts of 2, items 20, 24 and 29 stay owned but are no
                // longer worn, and 10, 14 and 19 become worn. Ownership doesn't move along, so
                // those three are worn without being owned.
                const int expected = part / 10 == other && worn_part ? tal::item_owned
                                     : own && worn_part              ? tal::item_worn
                                                                     : 0;
                EXPECT_EQ(tal::slot_item_state(slot.get(), tal::body_category, part), expected) << part;
            }
        }
    }
}

TEST(SaveGameData, StoredValuesOutOfRangeAreBroughtIn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Volumes are limited to 0 to 1, with NaN read as 1, and negative counts become 0. A time of
    // -1 is kept because it marks a slot not yet started, while other negative times become 0.
    const struct {
        float volume, read_volume;
        std::int32_t count, read_count, time, read_time;
    } cases[] = {
        {0.5f, 0.5f, 70, 70, 5000, 5000},
        {nan, 1.0f, -1, 0, -1, -1},
        {-nan, 1.0f, -2147483647 - 1, 0, -2, 0},
        {1e30f, 1.0f, 2147483647, 2147483647, 7, 7},
        {-0.25f, 0.0f, 0, 0, -900, 0},
        {inf, 1.0f, 1, 1, 0, 0},
        {-inf, 0.0f, 1, 1, 0, 0},
    };
    bytes form = serial_form(*tal::make_save_game_data());
    constexpr std::size_t sfx_at = 11, music_at = 15, time_at = 27, coins_at = 31;
    // The first record's number after its version text and name: 39 + 4 + 11 + 256 = 310.
    constexpr std::size_t best_coins_at = levels_at + 4 + 11 + 256;
    for (const auto& c : cases) {
        std::memcpy(&form[sfx_at], &c.volume, 4);
        std::memcpy(&form[music_at], &c.volume, 4);
        put_i32(form, time_at, c.time);
        put_i32(form, coins_at, c.count);
        put_i32(form, best_coins_at, c.count);
        const auto slot = read_slot(form);
        SCOPED_TRACE(testing::Message() << c.volume << ", " << c.count << ", " << c.time);
        EXPECT_EQ(tal::slot_sfx_volume(slot.get()), c.read_volume);
        EXPECT_EQ(tal::slot_music_volume(slot.get()), c.read_volume);
        EXPECT_EQ(slot->coins, c.read_count);
        EXPECT_EQ(slot->levels[0].best_coins, c.read_count);
        EXPECT_EQ(slot->play_time, c.read_time);
    }
}

TEST(SaveGameData, CountsComeFromTheData)
{
    auto slot = tal::make_save_game_data();
    slot->levels.resize(2);
    std::strcpy(slot->levels[1].scene_name, "b.scene");
    slot->items = {1, 2, 3};
    const bytes form = serial_form(*slot);
    // Two records and three cells give 39 + 4 + 566 + 4 + 12 = 625 bytes, so neither count is
    // fixed at the default of 32 or 450.
    ASSERT_EQ(form.size(), 39 + 4 + 2 * 283 + 4 + 3 * 4);
    const auto read = read_slot(form);
    expect_equal(*read, *slot);

    // More than the defaults: new ones read over defaults.
    slot = tal::make_save_game_data();
    // Eight records and ten cells beyond the defaults must be read too, and not be cut off at the
    // default size.
    slot->levels.resize(40);
    slot->levels[39].best_coins = 5;
    slot->items.resize(460, 7);
    expect_equal(*read_slot(serial_form(*slot)), *slot);
}

TEST(SaveGameData, DataThatEndsEarlyThrows)
{
    const bytes form = serial_form(*tal::make_save_game_data());
    // The cuts fall inside and between fields: 3 is within the first text's length, 21 within
    // species, 43 right after the level count, 339 within the second record, and the last leaves
    // out a single byte.
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{11}, species_at + 2, levels_at + 4,
                               levels_at + 300, cells_at + 2, form.size() - 1}) {
        const bytes cut(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(read_slot(cut), re::xstream_error) << length;
    }
    // A count far larger than the data ends with the data, without reserving for it.
    for (std::size_t at : {levels_at, cells_at}) {
        // A stored -1 has to act as a huge count that runs out of data. Taken as "no records", it
        // would let a damaged slot pass.
        bytes huge = form;
        put_i32(huge, at, -1);
        EXPECT_THROW(read_slot(huge), re::xstream_error) << at;
    }
    bytes long_text = form;
    put_i32(long_text, 0, 0x7FFFFFFF);
    EXPECT_THROW(read_slot(long_text), re::xstream_error);
}

TEST(SaveGameData, SlotAccessors)
{
    auto slot = tal::make_save_game_data();
    EXPECT_TRUE(tal::slot_is_new(slot.get()));
    // -1 is the mark of a new slot. slot_play_time shows it as 0, so only slot_is_new can tell a
    // new slot from one just started.
    EXPECT_EQ(slot->play_time, -1);
    EXPECT_EQ(tal::slot_play_time(slot.get()), 0);
    tal::mark_slot_started(slot.get());
    EXPECT_FALSE(tal::slot_is_new(slot.get()));
    EXPECT_EQ(tal::slot_play_time(slot.get()), 0);

    EXPECT_EQ(tal::slot_coins(slot.get()), 4200);
    // Spending isn't checked against the balance: 4200 - 5000 leaves -800. A caller that needs
    // enough coins has to ask first.
    tal::slot_spend_coins(slot.get(), 5000);
    EXPECT_EQ(tal::slot_coins(slot.get()), -800);

    EXPECT_EQ(tal::slot_species(slot.get()), 3);
    // The setters store what they are given and the getters limit it, so code that reads the
    // fields directly can see 9 where slot_species says 3.
    tal::set_slot_species(slot.get(), 9);
    tal::set_skin(slot.get(), 40);
    EXPECT_EQ(tal::slot_species(slot.get()), 3);
    EXPECT_EQ(tal::slot_skin(slot.get()), 9);
    EXPECT_EQ(slot->species, 9);  // stored as given

    tal::set_slot_item_state(slot.get(), 6, 1, tal::item_owned | tal::item_worn);
    // Category 6, item 1 lands in cell 301, which fits 50 cells per category (6 * 50 + 1). The
    // value 5 is the owned and worn bits together.
    EXPECT_EQ(slot->items[301], 5);
    EXPECT_EQ(tal::slot_item_state(slot.get(), 8, 30), tal::item_worn);  // the default body
    EXPECT_EQ(tal::slot_item_state(slot.get(), 8, 29), 0);

    auto other = tal::make_save_game_data();
    tal::unlock_slot_level(slot.get(), "a.scene");
    // The source comes first and the target second. The copy stands on its own: erasing the source
    // below leaves the unlocked level in `other`.
    tal::copy_slot(slot.get(), other.get());
    expect_equal(*other, *slot);
    tal::erase_slot(slot.get());
    expect_equal(*slot, *tal::make_save_game_data());
    EXPECT_FALSE(tal::slot_level_locked(other.get(), "a.scene"));
}

TEST(SaveGameData, LevelRecordsAreClaimedOncePerName)
{
    auto slot = tal::make_save_game_data();
    EXPECT_TRUE(tal::slot_level_locked(slot.get(), "w1.scene"));
    EXPECT_EQ(tal::slot_level_best_coins(slot.get(), "w1.scene"), 0);
    EXPECT_EQ(tal::find_level_record(slot.get(), "w1.scene"), nullptr);

    tal::level_record* first = tal::claim_level_record(slot.get(), "w1.scene");
    // The first free record is taken, and claiming the same name again returns that record with
    // its results.
    ASSERT_EQ(first, &slot->levels[0]);
    EXPECT_TRUE(tal::slot_level_locked(slot.get(), "w1.scene"));  // claiming leaves it locked
    first->best_coins = 30;
    first->best_time = 900;
    EXPECT_EQ(tal::claim_level_record(slot.get(), "w1.scene"), first);
    EXPECT_EQ(tal::slot_level_best_coins(slot.get(), "w1.scene"), 30);
    EXPECT_EQ(tal::slot_level_best_time(slot.get(), "w1.scene"), 900);
    EXPECT_EQ(tal::find_level_record(slot.get(), "W1.scene"), nullptr);  // exact bytes
    EXPECT_EQ(tal::find_level_record(slot.get(), "w1.scen"), nullptr);   // and length

    tal::unlock_slot_level(slot.get(), "w2.scene");
    EXPECT_FALSE(tal::slot_level_locked(slot.get(), "w2.scene"));
    EXPECT_EQ(tal::find_level_record(slot.get(), "w2.scene"), &slot->levels[1]);

    // Records 0 and 1 are in use, so thirty more names fill all 32.
    for (int i = 2; i < tal::level_record_count; ++i)
        EXPECT_NE(tal::claim_level_record(slot.get(), ("extra" + std::to_string(i)).c_str()), nullptr);
    EXPECT_EQ(tal::claim_level_record(slot.get(), "one.too.many"), nullptr);
    // With no record free, unlocking changes nothing, and a level without a record counts as
    // locked.
    tal::unlock_slot_level(slot.get(), "one.too.many");
    EXPECT_TRUE(tal::slot_level_locked(slot.get(), "one.too.many"));

    auto fresh = tal::make_save_game_data();
    // 256 characters leave no room for the terminator and are refused. The 255 characters from
    // substr(1) just fit.
    const std::string too_long(tal::scene_name_size, 'n');
    EXPECT_EQ(tal::claim_level_record(fresh.get(), too_long.c_str()), nullptr);
    EXPECT_EQ(tal::claim_level_record(fresh.get(), too_long.substr(1).c_str()), &fresh->levels[0]);
}

}  // namespace
