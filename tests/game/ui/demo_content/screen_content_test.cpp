// The built demo data set holds what the cutscenes, the credits, the controls screen, the options
// pages and the pause menu open by name, in the volumes mounted when they run: every portrait and
// background of the cutscenes' tables, and every sound of the animation events in the volume that
// is always mounted; and every cutscene of the campaign reads its rows without a fatal error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Audio/Wave.h"
#include "Gfx/Image/Image.h"
#include "Ui/TextSheet/TextSheet.h"
#include "Win/DataFile/DataFile.h"
#include "Win/DataFile/Manager.h"
#include "services/campaign/campaign_table.h"
#include "support/driver_environment.h"
#include "support/volumes/mounted_volumes.h"
#include "ui/cinematic_dialog/cinematic_rows.h"
#include "ui/cinematic_dialog/cinematic_tables.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "world/animation_events/animation_event_table.h"

namespace {

using Ostrel::DataFile;

// The cinematic rows are read through the game's frame hooks, which bring up the video driver.
testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new testsupport::DriverEnvironment(__FILE__));

// The path is set before a test mounts anything and is checked and cleared after its body has
// returned. By then the volumes and files that the body held as locals have been released, so a
// test must not keep one in a static or in the fixture.
class ScreenContent : public testing::Test {
protected:
    void SetUp() override { ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1); }
    void TearDown() override
    {
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a volume or file was left open";
        ::unsetenv("OSTREL_RESOURCE_PATH");
    }
};

TEST_F(ScreenContent, EachScreenFindsItsFilesAndTexts)
{
    {
        // The returned value keeps the volumes mounted, so it has to live as long as anything is
        // opened from them.
        const auto volumes = testsupport::MountVolumes({"boot.vol", "permanent.vol", "front_end.vol", "cin.vol"});
        ASSERT_FALSE(DataFile::IsLoading());
        // Each file is opened and dropped again within its own statement. A name that cannot be
        // opened is reported and the loop goes on, so one run lists everything that is absent.
        for (const char* name : {"Cinematic_Bar.image",
                                 "Cinematic_BG_default.image",
                                 "Cinematic_Portrait_Slide_In.wave",
                                 "Cinematic_Portrait_Slide_Out.wave",
                                 "Cinematic_Button_Confirm.wave",
                                 "CinematicMusic.wave",
                                 "Voice_Hoppel.wave",
                                 "Voice_Nibbles.wave",
                                 "credits.txt",
                                 "Pause.wave",
                                 "navOption.image",
                                 "pageCounter.image",
                                 "small_navArrow_left.image",
                                 "small_navArrow_right.image",
                                 "arrow_up.image",
                                 "arrow_down.image",
                                 "arrow_left.image",
                                 "arrow_right.image",
                                 "button_X.image",
                                 "button_Y.image",
                                 "button_a.image",
                                 "button_b.image",
                                 "button_leftTrigger.image",
                                 "button_rightTrigger.image",
                                 "button_start.image"})
            EXPECT_NO_THROW(DataFile::Open(name)) << name;
        const auto main_sheet = Ostrel::TextSheet::CreateByName("Talvenor.text");
        for (const char* key : {"controls", "volume_music", "volume_SFX", "fullscreen", "windowed", "credits", "paused",
                                "pause_resume", "select_options", "pause_quit", "are_you_sure"})
            EXPECT_TRUE(main_sheet->HasKey(key)) << key;
        // The texts of the actions and of the keys bound to them come from a second sheet, so a
        // key present only in the main one fails here.
        const auto pc_sheet = Ostrel::TextSheet::CreateByName("pc.text");
        for (const char* key : {"move_up",  "move_down", "move_left", "move_right", "drop",      "weak",      "strong",
                                "interact", "jump",      "pause",     "key_W",      "key_S",     "key_A",     "key_D",
                                "key_U",    "key_P",     "key_O",     "key_I",      "key_Space", "key_Escape"})
            EXPECT_TRUE(pc_sheet->HasKey(key)) << key;
    }
}

// The portraits stand on the same line, so they share one size, the blank one too.
TEST_F(ScreenContent, EveryPortraitAndBackgroundOfTheTablesIsInTheCutscenesVolume)
{
    // "front_end.vol" is left out on purpose of the list: a picture found only there would not
    // pass.
    const auto volumes = testsupport::MountVolumes({"boot.vol", "permanent.vol", "cin.vol"});
    ASSERT_FALSE(DataFile::IsLoading());
    // Gives width and height as a pair, so that one comparison covers both. The image is released
    // on return and only the numbers are kept.
    const auto size_of = [](const char* name) {
        const Ostrel::Reference<Ostrel::Image> image = Ostrel::Image::GetByName(name);
        return std::pair{image->GetWidth(), image->GetHeight()};
    };
    // The first portrait sets the size. Index 0 is compared with itself in the loop, which costs
    // nothing and still checks that its file opens.
    const auto portrait_size = size_of(tal::cinematic_portrait(0).image);
    for (int i = 0; i < tal::cinematic_portrait_count; ++i) {
        const char* name = tal::cinematic_portrait(i).image;
        // A failed open ends the test here, because the next line would fetch the same name with
        // nothing around it to report which one it was.
        ASSERT_NO_THROW(DataFile::Open(name)) << name;
        EXPECT_EQ(size_of(name), portrait_size) << name;
    }
    // The size comes from the default background and not from entry 0 of the table, so the table's
    // backgrounds must match the picture used by default.
    const auto background_size = size_of(tal::cinematic_default_background);
    for (int i = 0; i < tal::cinematic_background_count; ++i) {
        const char* name = tal::cinematic_background(i).image;
        ASSERT_NO_THROW(DataFile::Open(name)) << name;
        EXPECT_EQ(size_of(name), background_size) << name;
    }
}

// Each is an effect as the others: short, mono and at the sounds' rate.
TEST_F(ScreenContent, EverySoundOfTheAnimationEventsIsInTheAlwaysMountedVolume)
{
    // Only these two are mounted, so a sound that lives in the volume of the cutscenes or of the
    // menus fails, even if it exists in the data set.
    const auto volumes = testsupport::MountVolumes({"boot.vol", "permanent.vol"});
    ASSERT_FALSE(DataFile::IsLoading());
    for (const auto& [event, entry] : tal::make_animation_event_table()) {
        // An event may have no sound, which a null name marks; there is nothing to open for it.
        if (entry.sound == nullptr)
            continue;
        // Caught for each entry, so that a sound that cannot be read is reported with its event
        // and the remaining ones are still checked.
        try {
            const Ostrel::Reference<Ostrel::Audio::Wave> wave = Ostrel::Audio::Wave::CreateByName(entry.sound);
            EXPECT_EQ(wave->Channels(), 1u) << entry.sound;
            EXPECT_EQ(wave->SampleRate(), 22050u) << entry.sound;
            // Stops the whole test and not just this entry, since segment 0 is read next and its
            // length is taken for the whole sound.
            ASSERT_EQ(wave->SegmentCount(), 1u) << entry.sound;
            // The divisor is the expected rate, which was checked above without stopping. The
            // limits below therefore admit 662 to 44100 frames: 662 / 22050 is just over 0.03
            // seconds and 44100 / 22050 is exactly 2.
            const float seconds = float(wave->Segment(0).Frames()) / 22050.0f;
            EXPECT_GE(seconds, 0.03f) << entry.sound;
            EXPECT_LE(seconds, 2.0f) << entry.sound;
        } catch (const std::exception& error) {
            ADD_FAILURE() << event << ": " << entry.sound << ": " << error.what();
        }
    }
}

TEST_F(ScreenContent, EveryCutsceneOfTheCampaignReadsItsRows)
{
    // Turns a fatal error met while reading the rows into an exception, which the catch below
    // reports under the cutscene's name before going on to the next.
    tal::ui_frame_hooks().fatal_error = [](const std::string& text) { throw std::runtime_error(text); };
    std::vector<const char*> names;
    for (const tal::campaign_row& row : tal::campaign_table)
        if (row.kind == tal::campaign_cinematic)
            names.push_back(row.name);
    // The volumes are mounted anew on each pass and released at its end, so a cutscene is read
    // with its own volume and cannot draw on a file left mounted by the one before.
    for (const char* name : names) {
        const auto volumes =
            testsupport::MountVolumes({"boot.vol", "permanent.vol", "cin.vol", tal::cinematic_volume_name(name)});
        ASSERT_FALSE(DataFile::IsLoading()) << name;
        try {
            // A cutscene with fewer than two rows fails, even when reading it raises no error.
            EXPECT_GE(tal::load_cinematic_rows(name).size(), 2u) << name;
        } catch (const std::runtime_error& error) {
            ADD_FAILURE() << name << ": " << error.what();
        }
    }
    // The throwing hook would otherwise stay in place for the tests that run later in the same
    // program.
    tal::reset_ui_frame_hooks();
}

}  // namespace
