// The built demo data set holds everything a new game on the first slot opens with the default
// dog, from the campaign's first row through its first two levels: the volumes the game mounts,
// and with them mounted every file it opens by name. The names come from the game's own tables
// and name functions, walked as the game walks them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Ui/TextSheet/TextSheet.h"
#include "Win/DataFile/DataFile.h"
#include "Win/DataFile/Manager.h"
#include "services/campaign/campaign_table.h"
#include "services/campaign/campaign_walk.h"
#include "services/level_data/save_game_level_data.h"
#include "world/level_particles/particle_system.h"
#include "world/level_runner/level_music.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::DataFile;

// What one step of the campaign mounts and, with that mounted, opens.
struct opening {
    std::string what;
    std::vector<std::string> volumes;
    std::vector<std::string> files;
    // A cinematic's name: its rows must be in the cinematic sheet.
    std::string cinematic;
};

constexpr const char* cinematic_sheet = "CinematicDialogs.text";

opening level_opening(const boost::shared_ptr<tal::save_game_data>& slot, const std::string& volume, const char* scene)
{
    opening level{scene,
                  {volume},
                  {scene, std::string(tal::level_music_cue(scene)) + ".wave", std::string(tal::score_music) + ".wave"},
                  {}};
    for (const std::string& name : tal::level_volume_names(slot.get()))
        level.volumes.push_back(name);
    for (const char* bank : tal::global_particle_banks())
        level.files.push_back(bank);
    for (const char* bank : tal::level_particle_banks(scene))
        level.files.push_back(bank);
    tal::save_game_level_data run;
    run.slot = slot;
    run.record = tal::claim_level_record(slot.get(), scene);
    level.files.push_back(tal::level_character_model(&run));
    level.files.push_back(tal::level_skin_texture(&run));
    tal::for_each_equipped_item(&run, [&](const tal::item_record& item, int) { level.files.push_back(item.model); });
    return level;
}

// The campaign from the first slot, the first level finished and the second quit.
std::vector<opening> new_game_openings()
{
    const boost::shared_ptr<tal::save_game_data> slot = tal::make_save_game_data();
    std::vector<opening> openings;
    int levels = 0;
    // Made in place: a lambda assigned to a boost::function is swapped through a copy whose unused
    // bytes GCC reports as uninitialised.
    const tal::campaign_actions actions{
        .play_cinematic =
            [&](const char* name) {
                openings.push_back({std::string("cinematic ") + name,
                                    {tal::cinematic_volume_name(name), "cin.vol"},
                                    {cinematic_sheet},
                                    name});
            },
        .play_level =
            [&](const std::string& volume, const char* scene) {
                openings.push_back(level_opening(slot, volume, scene));
                return ++levels == 2 ? 1 : 0;
            },
        .unlock_level = [](const char*) {},
        .commit_save = [] {},
    };
    tal::walk_campaign(0, 0, actions);
    return openings;
}

// Mounts the volumes as the game's loading loops do; fails the test rather than hang.
std::vector<Ostrel::Reference<DataFile::Volume>> mount(const std::vector<std::string>& names)
{
    std::vector<Ostrel::Reference<DataFile::Volume>> mounted;
    for (const std::string& name : names)
        mounted.push_back(DataFile::LoadVolume(name.c_str()));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (DataFile::IsLoading()) {
        if (std::chrono::steady_clock::now() > give_up) {
            ADD_FAILURE() << "the volumes are still loading after a minute";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return mounted;
}

class NewGameContent : public testing::Test {
protected:
    void SetUp() override { ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1); }
    void TearDown() override
    {
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a volume or file was left open";
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }
};

TEST_F(NewGameContent, EveryVolumeAndFileOfTheFirstTwoLevelsIsThere)
{
    const std::vector<opening> openings = new_game_openings();
    // The first cinematic and the two levels, so that the walk itself is what the game plays.
    ASSERT_EQ(openings.size(), 3u);
    EXPECT_EQ(openings[0].cinematic, "1");
    EXPECT_EQ(openings[2].volumes[0], "12.vol");
    for (const opening& step : openings) {
        SCOPED_TRACE(step.what);
        // A volume that is not there would fail every later load: it is reported and left out.
        std::vector<std::string> there;
        for (const std::string& volume : step.volumes) {
            const bool found = fs::is_regular_file(fs::path(DEMO_DATA_FOLDER) / volume);
            EXPECT_TRUE(found) << "volume " << volume;
            if (found)
                there.push_back(volume);
        }
        const auto mounted = mount(there);
        for (const std::string& file : step.files)
            EXPECT_NO_THROW(DataFile::Open(file)) << "file " << file;
        if (!step.cinematic.empty()) {
            const auto sheet = Ostrel::TextSheet::CreateByName(cinematic_sheet);
            EXPECT_TRUE(sheet->HasKey((step.cinematic + "_01").c_str())) << "the cinematic's first row";
        }
    }
}

}  // namespace
