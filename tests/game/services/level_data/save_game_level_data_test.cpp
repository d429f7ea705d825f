/*
 * Checks how a level run's results reach the save slot and which volumes a dressed animal needs. A
 * run holds the slot and a level record claimed from it, gathers time, coins and unlocks, and
 * passes them to the slot when it is committed. Because the slot outlives its runs, several tests
 * commit one run after another and compare the totals and bests that build up. The later tests
 * read the slot's worn items as names and then mount those volumes from a temporary folder.
 */
#include "services/level_data/save_game_level_data.h"

#include "Win/DataFile/Manager.h"
#include "Win/Hash/Random.h"
#include "volume/VolumeWriter.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Time is added to the run while coins are set, so a test can call add_level_time again to
// lengthen it. The record may come back null when the slot has none left, and the run is still
// returned.
boost::shared_ptr<tal::save_game_level_data> run(const boost::shared_ptr<tal::save_game_data>& slot, const char* scene,
                                                 int time, int coins)
{
    // What the run's maker does, without mounting the animal's volumes.
    auto data = boost::make_shared<tal::save_game_level_data>();
    data->slot = slot;
    // Claiming the same scene on the same slot finds the record of earlier runs, which is how
    // bests carry over from one run to the next.
    data->record = tal::claim_level_record(slot.get(), scene);
    tal::add_level_time(data.get(), time);
    tal::set_level_coins(data.get(), coins);
    return data;
}

// A cat in skin 7 with a bandana, the fly shirt, glasses, two chips and only its head.
void dress_cat(tal::save_game_data* slot)
{
    tal::set_slot_species(slot, 2);
    tal::set_skin(slot, 7);
    // A new slot wears ten body parts, so all of them are cleared before the cat's head is put on.
    // Setting a state replaces the old flags, and 0 takes the part off.
    for (int part = 30; part < 40; ++part)
        tal::set_slot_item_state(slot, 8, part, 0);
    tal::set_slot_item_state(slot, 8, 24, tal::item_worn);
    tal::set_slot_item_state(slot, 0, 0, tal::item_worn | tal::item_owned);
    tal::set_slot_item_state(slot, 2, 24, tal::item_worn);
    tal::set_slot_item_state(slot, 6, 1, tal::item_worn);  // glasses have no volume
    // With chips 3 and 4 both worn, level_equipped_chip gives 3, while for_each_equipped_item
    // reports both. Chip 1 is owned but not worn, so neither mentions it.
    tal::set_slot_item_state(slot, 7, 3, tal::item_worn);
    tal::set_slot_item_state(slot, 7, 4, tal::item_worn);
    tal::set_slot_item_state(slot, 7, 1, tal::item_owned);
}

// Order counts, as the lists are compared element by element: skin, body, clothing by category,
// then body parts. The 27 joins species 2 and skin 7.
const std::vector<std::string> dressed_cat_volumes = {"skin_27.vol", "ch_2.vol", "cac_hats_bandana.vol",
                                                      "cac_shirts_fly.vol", "ch_2_head.vol"};

TEST(SaveGameLevelData, CompletedRunsKeepTheBests)
{
    auto slot = tal::make_save_game_data();
    tal::mark_slot_started(slot.get());
    // The first four fields go into a run and the last three are what the record holds after it.
    // Rows depend on those before them, so they can't be reordered freely.
    const struct {
        int time, coins, second;
        bool completed;
        int best_time, best_coins, second_best;
    } runs[] = {
        {5000, 40, 2, true, 5000, 40, 2},   // the first time is the best
        {4000, 10, 1, true, 4000, 40, 2},   // a faster one replaces it
        {6000, 90, 7, true, 4000, 90, 7},   // a slower one does not
        {100, 300, 9, false, 4000, 90, 7},  // quitting leaves the bests
        {0, 0, 0, true, 0, 90, 7},          // a run of no time replaces it, as any lower one does
        {3000, 0, 0, true, 3000, 90, 7},    // and with it gone the next run sets it
    };
    // A new slot starts with 4200 coins. Totals grow even when a run is quit: after the fourth row
    // they are 15100 for time and 4200 + 40 + 10 + 90 + 300 = 4640 coins.
    int total_time = 0, total_coins = 4200;
    for (const auto& r : runs) {
        auto data = run(slot, "w1.scene", r.time, r.coins);
        data->second_value = r.second;
        EXPECT_FALSE(tal::save_game_level_data::committed(data.get()));
        tal::commit_level_result(data.get(), r.completed);
        EXPECT_TRUE(tal::save_game_level_data::committed(data.get()));
        total_time += r.time;
        total_coins += r.coins;
        SCOPED_TRACE(r.time);
        EXPECT_EQ(tal::slot_level_best_time(slot.get(), "w1.scene"), r.best_time);
        EXPECT_EQ(tal::slot_level_best_coins(slot.get(), "w1.scene"), r.best_coins);
        EXPECT_EQ(data->record->second_best, r.second_best);
        EXPECT_EQ(tal::slot_play_time(slot.get()), total_time);
        EXPECT_EQ(tal::slot_coins(slot.get()), total_coins);

        tal::commit_level_result(data.get(), r.completed);  // applied once only
        EXPECT_EQ(tal::slot_coins(slot.get()), total_coins);
    }
    EXPECT_TRUE(tal::slot_level_locked(slot.get(), "w1.scene"));  // runs never unlock their level
}

TEST(SaveGameLevelData, SumsStopAtTheLargestCount)
{
    // The largest 32-bit signed int. In the first case 2147483000 + 1060 would pass it by 413, so
    // the sum is held there instead of wrapping to a negative count.
    constexpr int largest = 2147483647;
    const struct {
        int slot_coins, run_coins, coins;
        int slot_time, times[2], time;
    } cases[] = {
        {2147483000, 1060, largest, 0, {100, 200}, 300},
        {largest, 1, largest, largest - 5, {3, 4}, largest},
        {10, 20, 30, 1, {largest, largest}, largest},
    };
    for (const auto& c : cases) {
        auto slot = tal::make_save_game_data();
        slot->coins = c.slot_coins;
        slot->play_time = c.slot_time;
        auto data = run(slot, "w1.scene", c.times[0], c.run_coins);
        // The third case reaches the limit here, inside the run, and the commit then adds that to
        // a slot already at 1. Both additions therefore have to stop at the limit.
        tal::add_level_time(data.get(), c.times[1]);
        tal::commit_level_result(data.get(), true);
        SCOPED_TRACE(c.slot_coins);
        EXPECT_EQ(tal::slot_coins(slot.get()), c.coins);
        EXPECT_EQ(tal::slot_play_time(slot.get()), c.time);
    }
}

TEST(SaveGameLevelData, ARunWithoutARecordChangesNothing)
{
    auto slot = tal::make_save_game_data();
    // Distinct names use up every record, so the next new scene can't get one.
    for (int i = 0; i < tal::level_record_count; ++i)
        tal::claim_level_record(slot.get(), ("level" + std::to_string(i)).c_str());
    auto data = run(slot, "one.too.many", 10, 10);
    tal::add_level_unlocks(data.get(), 3);
    EXPECT_EQ(data->record, nullptr);
    tal::commit_level_result(data.get(), true);
    // A commit without a record returns before it marks the run, so the flag stays false and the
    // 10 coins are not added to the 4200.
    EXPECT_FALSE(tal::save_game_level_data::committed(data.get()));
    EXPECT_EQ(tal::slot_coins(slot.get()), 4200);
    EXPECT_EQ(tal::slot_item_state(slot.get(), 0, 0), 0);
}

// Counts categories 0 to 5, the ones unlocks draw from. Testing the owned bit alone leaves out
// items that are merely worn or seen.
int owned_clothing(const tal::save_game_data* slot)
{
    int owned = 0;
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < tal::item_count(c); ++i)
            owned += (tal::slot_item_state(slot, c, i) & tal::item_owned) != 0;
    return owned;
}

TEST(SaveGameLevelData, UnlocksGoToRandomLockedClothing)
{
    auto slot = tal::make_save_game_data();
    tal::set_slot_item_state(slot.get(), 0, 0, tal::item_owned);
    tal::set_slot_item_state(slot.get(), 0, 1, tal::item_worn);

    // The generator's first value is 41, so of the 198 locked cells (hat 0 is owned, hat 1 only
    // worn) the 42nd is unlocked: hat 42.
    Ostrel::SetRandomState(1);
    auto data = run(slot, "w1.scene", 1, 1);
    tal::add_level_unlocks(data.get(), 1);
    tal::commit_level_result(data.get(), false);  // quitting still grants them
    // Hat 0 and the new hat 42; hat 1 is worn but not owned, so it doesn't count.
    EXPECT_EQ(owned_clothing(slot.get()), 2);
    EXPECT_EQ(tal::slot_item_state(slot.get(), 0, 42), tal::item_owned);

    data = run(slot, "w1.scene", 1, 1);
    tal::add_level_unlocks(data.get(), 2);
    // Unlocks add up to 2 + 3 = 5, and each goes to a different locked item, which takes the owned
    // count from 2 to 7.
    tal::add_level_unlocks(data.get(), 3);
    tal::commit_level_result(data.get(), true);
    EXPECT_EQ(owned_clothing(slot.get()), 7);

    // Only one locked item left: two unlocks grant it and stop.
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < tal::item_count(c); ++i)
            tal::set_slot_item_state(slot.get(), c, i, tal::item_owned);
    tal::set_slot_item_state(slot.get(), 5, 13, tal::item_seen);
    data = run(slot, "w1.scene", 1, 1);
    tal::add_level_unlocks(data.get(), 2);
    tal::commit_level_result(data.get(), true);
    // Granting adds the owned flag and keeps the flags already there.
    EXPECT_EQ(tal::slot_item_state(slot.get(), 5, 13), tal::item_seen | tal::item_owned);
    EXPECT_EQ(tal::slot_item_state(slot.get(), 6, 0), 0);  // glasses and chips are not won
}

TEST(SaveGameLevelData, WornItemsNameTheAnimalAndItsVolumes)
{
    auto slot = tal::make_save_game_data();
    auto data = run(slot, "w1.scene", 0, 0);
    EXPECT_STREQ(tal::level_character_model(data.get()), "Ch_Standard.model");
    EXPECT_STREQ(tal::level_skin_texture(data.get()), "Ch_M_Dog_1A_ShD.texture");
    EXPECT_EQ(tal::level_equipped_chip(data.get()), -1);
    EXPECT_EQ(tal::level_volume_names(slot.get()),
              (std::vector<std::string>{"skin_30.vol", "ch_3.vol", "ch_3_ears.vol", "ch_3_feet.vol", "ch_3_hand_l.vol",
                                        "ch_3_hand_r.vol", "ch_3_head.vol", "ch_3_legs.vol", "ch_3_torso.vol",
                                        "ch_3_arms.vol", "ch_3_neck.vol", "ch_3_tail.vol"}));

    // The run was made before the cat was dressed, yet the names below change, because they are
    // worked out from the slot at each call.
    dress_cat(slot.get());
    EXPECT_STREQ(tal::level_character_model(data.get()), "Ch_M_Cat.model");
    EXPECT_STREQ(tal::level_skin_texture(data.get()), "Ch_M_Cat_7A_ShD.texture");
    EXPECT_EQ(tal::level_equipped_chip(data.get()), 3);
    EXPECT_EQ(tal::level_volume_names(slot.get()), dressed_cat_volumes);

    std::vector<std::pair<std::string, int>> worn;
    tal::for_each_equipped_item(
        data.get(), [&worn](const tal::item_record& item, int category) { worn.emplace_back(item.id, category); });
    EXPECT_EQ(
        worn,
        (std::vector<std::pair<std::string, int>>{
            {"bandana", 0}, {"fly", 2}, {"sunglassesA", 6}, {"chip_collection", 7}, {"attack_area", 7}, {"head", 8}}));
    // An empty callback is not skipped quietly: calling it throws, here and for the run without a
    // slot below.
    EXPECT_THROW(tal::for_each_equipped_item(data.get(), {}), boost::bad_function_call);

    const tal::save_game_level_data empty;
    EXPECT_STREQ(tal::level_character_model(&empty), "Ch_Standard.model");
    EXPECT_EQ(tal::level_equipped_chip(&empty), -1);
    EXPECT_THROW(tal::for_each_equipped_item(&empty, {}), boost::bad_function_call);
}

// A run holds its volumes, made by the kit and loaded beforehand so that no wait draws.
TEST(SaveGameLevelData, ARunMountsItsVolumesForAsLongAsItLives)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path data_folder = fs::temp_directory_path() / ("level_data_" + std::to_string(::getpid()));
    fs::create_directories(data_folder);
    ::setenv("OSTREL_RESOURCE_PATH", data_folder.c_str(), 1);
    {
        // These references keep the volumes mounted until the run has taken its own.
        std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> requests;
        for (const std::string& name : dressed_cat_volumes) {
            tools::VolumeWriter writer;
            writer.Add(name + ".txt", tools::Bytes(4, 'x'));
            const tools::Bytes volume = tools::LooseVolume(writer.Image());
            // The stream is a temporary, so it is closed and its bytes are on disk before
            // LoadVolume asks for the file.
            std::ofstream(data_folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
            requests.push_back(Ostrel::DataFile::LoadVolume(name.c_str()));
        }
        // One deadline covers all the volumes. If it passes, the IsMounted checks below fail
        // instead of the test hanging.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (const auto& request : requests)
            while (!request->IsMounted() && std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));

        auto slot = tal::make_save_game_data();
        dress_cat(slot.get());
        auto data = tal::make_save_game_level_data(slot, "w1.scene");
        // From here the run's own references are what keep the volumes mounted, which the loop
        // below checks.
        requests.clear();
        EXPECT_EQ(data->record, &slot->levels[0]);
        std::vector<std::string> held;
        for (const auto& volume : data->volumes) {
            held.push_back(volume->name);
            EXPECT_TRUE(volume->volume->IsMounted()) << volume->name;
        }
        EXPECT_EQ(held, dressed_cat_volumes);
    }
    // The block above has ended, so the run and its references are gone and the manager should be
    // too.
    EXPECT_FALSE(Ostrel::DataFile::Manager::TryGet()) << "the run's volumes were left mounted";
    ::unsetenv("OSTREL_RESOURCE_PATH");
    fs::remove_all(data_folder);
}

}  // namespace
