#include "services/save/save_game_initializing.h"

#include "services/save/save_messages.h"
#include "services/save/save_slots.h"

#include "saved_games_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

bytes contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const bytes& b)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

std::vector<std::string> shown_names()
{
    std::vector<std::string> names;
    for (const tal::shown_message& m : tal::shown_messages()) {
        EXPECT_EQ(m.kind, tal::message_box_ok);
        names.push_back(m.name);
    }
    return names;
}

class SaveService : public testing::Test {
protected:
    void SetUp() override
    {
        tal::drop_save_slots();
        tal::set_current_save_slot(0);
        tal::clear_shown_messages();
        default_image = image_of_slots();
    }

    // The image the participants write for the slots as they are now.
    static bytes image_of_slots()
    {
        Ostrel::CardSave::Image image;
        Ostrel::CardSave::WriteAll(image);
        return bytes(image.Data(), image.Data() + image.Size());
    }

    boost::shared_ptr<tal::save_game_initializing> start()
    {
        tal::drop_save_slots();
        auto service = tal::make_save_game_initializing({}, {}, {});
        tal::load_save(service.get());
        return service;
    }

    // An old modification time, so that a write shows however fast it follows.
    void age_file() { fs::last_write_time(file, fs::file_time_type(std::chrono::hours(24 * 365 * 30))); }

    testsupport::SavedGamesFolder folder;
    fs::path file = folder.SavedGames() / "Talvenor_5917EC80.svd";
    bytes default_image;
};

TEST_F(SaveService, FirstRunWritesTheDefaultsSilently)
{
    auto service = tal::make_save_game_initializing({}, {}, {});
    EXPECT_EQ(tal::save_file_current_status(), tal::save_file_missing);
    EXPECT_FALSE(service->loaded());
    EXPECT_EQ(tal::load_save(service.get()), service);
    EXPECT_TRUE(service->loaded());
    EXPECT_EQ(tal::save_file_current_status(), tal::save_file_ok);
    EXPECT_TRUE(tal::shown_messages().empty());
    ASSERT_EQ(default_image.size(), 32713u);
    EXPECT_EQ(default_image[0] | default_image[1] << 8 | default_image[2] << 16, 32709);
    EXPECT_EQ(contents(file), default_image);
    EXPECT_TRUE(tal::slot_is_new(tal::current_save_slot()));
}

TEST_F(SaveService, ProgressSurvivesARestartAndOnlyChangesAreWritten)
{
    auto service = start();
    age_file();
    const auto old_time = fs::last_write_time(file);
    tal::commit_save(service.get());
    EXPECT_EQ(fs::last_write_time(file), old_time);  // unchanged: nothing written

    tal::set_current_save_slot(2);
    tal::mark_slot_started(tal::current_save_slot());
    tal::current_save_slot()->coins = 77;
    tal::unlock_slot_level(tal::get_save_slot(2), "w1.scene");
    tal::commit_save(service.get());
    EXPECT_NE(fs::last_write_time(file), old_time);
    const bytes written = contents(file);
    EXPECT_EQ(written.size(), 32713u);
    EXPECT_EQ(written, image_of_slots());

    age_file();
    tal::commit_save(service.get());
    EXPECT_EQ(fs::last_write_time(file), old_time);  // the second commit of the same slots writes nothing

    tal::load_save(service.get());  // a second load does nothing
    EXPECT_EQ(tal::slot_coins(tal::get_save_slot(2)), 77);

    service = start();
    EXPECT_EQ(tal::slot_coins(tal::get_save_slot(2)), 77);
    EXPECT_FALSE(tal::slot_level_locked(tal::get_save_slot(2), "w1.scene"));
    EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(0)));
    EXPECT_TRUE(tal::shown_messages().empty());
}

TEST_F(SaveService, AFileOfTheImageSizeIsReadWhateverItHolds)
{
    tal::get_save_slot(1)->species = 7;
    tal::get_save_slot(1)->skin = 12;
    tal::get_save_slot(1)->coins = 5;
    fs::create_directories(folder.SavedGames());
    put(file, image_of_slots());
    age_file();
    const auto old_time = fs::last_write_time(file);

    start();
    EXPECT_EQ(tal::get_save_slot(1)->species, 3);
    EXPECT_EQ(tal::get_save_slot(1)->skin, 9);
    EXPECT_EQ(tal::slot_coins(tal::get_save_slot(1)), 5);
    EXPECT_TRUE(tal::shown_messages().empty());
    EXPECT_EQ(fs::last_write_time(file), old_time);
}

TEST_F(SaveService, AFileThatDoesNotFitIsReplacedAfterTheAnswer)
{
    fs::create_directories(folder.SavedGames());
    bytes damaged_count = default_image;
    damaged_count[4 + 11 + 28] = 31;  // slot 0 with 31 level records
    bytes long_blob = default_image;
    long_blob[2] = 0x10;  // a blob longer than the image
    for (const bytes& stored : {bytes(100, 1), bytes(32714, 0), damaged_count, long_blob}) {
        SCOPED_TRACE(stored.size());
        put(file, stored);
        tal::clear_shown_messages();
        auto service = tal::make_save_game_initializing({}, {}, {});
        EXPECT_EQ(contents(file), stored);  // nothing is replaced before the player is asked
        tal::get_save_slot(0)->coins = 1;   // whatever the slots held is dropped
        tal::load_save(service.get());
        EXPECT_EQ(shown_names(), std::vector<std::string>{"save_corrupt"});
        EXPECT_EQ(contents(file), default_image);
        EXPECT_EQ(tal::slot_coins(tal::get_save_slot(0)), 4200);
        EXPECT_EQ(service->file().status, tal::save_file_ok);
    }
}

TEST_F(SaveService, AnUnwritableFolderIsToldAndTheGameGoesOn)
{
    std::ofstream(folder.SavedGames()) << "not a folder";
    auto service = start();
    EXPECT_EQ(shown_names(), std::vector<std::string>{"save_fatal"});
    EXPECT_EQ(service->file().status, tal::save_file_fatal);
    EXPECT_TRUE(tal::slot_is_new(tal::current_save_slot()));

    tal::commit_save(service.get());  // nothing changed: nothing to try
    EXPECT_EQ(tal::shown_messages().size(), 1u);
    tal::current_save_slot()->coins = 9;
    tal::commit_save(service.get());  // each commit of unsaved progress tries again
    tal::commit_save(service.get());
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"save_fatal", "save_fatal", "save_fatal"}));

    fs::remove(folder.SavedGames());  // the folder can be made again
    service->file().path = tal::save_file_path(Ostrel::CardSave::GetLayoutHash());
    tal::commit_save(service.get());
    EXPECT_EQ(service->file().status, tal::save_file_ok);
    EXPECT_EQ(contents(file), image_of_slots());
}

}  // namespace
