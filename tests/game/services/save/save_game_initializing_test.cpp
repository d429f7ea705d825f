#include "services/save/save_game_initializing.h"

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window_impl.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "testhooks/testhooks.h"
#include "user32/message.h"

#include "support/saved_games_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

// A message box runs frames until it is answered; without a window none can be shown.
bool no_box_shown()
{
    return platform::testhooks::PresentedFrames() == 0;
}

class SaveService : public testing::Test {
protected:
    void SetUp() override
    {
        tal::drop_save_slots();
        tal::set_current_save_slot(0);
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
    EXPECT_TRUE(no_box_shown());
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
    EXPECT_TRUE(no_box_shown());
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
    EXPECT_TRUE(no_box_shown());
    EXPECT_EQ(fs::last_write_time(file), old_time);
}

// The status messages ask the player in the game window, answered by scripted keys.
class SaveServiceAsking : public SaveService {
protected:
    void SetUp() override
    {
        SaveService::SetUp();
        setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
    }

    // Runs the steps on a thread of their own with the game window, closed after them, so that
    // the window's graphics context goes with the thread.
    static void in_game_window(const std::function<void()>& steps)
    {
        std::thread([&steps] {
#if defined(__SANITIZE_ADDRESS__)
            // Mesa keeps memory of the window's context to the end of the process.
            __lsan::ScopedDisabler mesa_keeps_its_memory;
#endif
            Ostrel::ThreadContextRecordRef record;
            Ostrel::Gx::MainWindowParams params;
            params.title = "Talvenor";
            params.width = 640;
            params.height = 360;
            auto window = Ostrel::Gx::CreateMainWindow(params);
            const HWND handle = static_cast<Ostrel::Gx::Window_impl&>(*window).Handle();
            steps();
            window.reset();
            SendMessageW(handle, WM_CLOSE, 0, 0);
            try {
                Ostrel::AdvanceFrame();
            } catch (const Ostrel::xCancelThread&) {
            }
        }).join();
    }

    // Enter pressed at each of these frames (held ten frames, read as one press); the window is
    // closed by frame 1000 should a box wait for an answer that never comes.
    static void answer_at(std::initializer_list<int> frames)
    {
        std::string script = "1 focus\n";
        for (const int frame : frames)
            script += std::to_string(frame) + " key down enter\n" + std::to_string(frame + 10) + " key up enter\n";
        platform::testhooks::Configure("", 1000, script);
    }

    static boost::shared_ptr<tal::save_game_initializing> make_service()
    {
        return tal::make_save_game_initializing(tal::make_game_controls(), {}, tal::make_localization());
    }
};

TEST_F(SaveServiceAsking, AFileThatDoesNotFitIsReplacedAfterTheAnswer)
{
    fs::create_directories(folder.SavedGames());
    bytes damaged_count = default_image;
    damaged_count[4 + 11 + 28] = 31;  // slot 0 with 31 level records
    bytes long_blob = default_image;
    long_blob[2] = 0x10;  // a blob longer than the image
    in_game_window([&] {
        for (const bytes& stored : {bytes(100, 1), bytes(32714, 0), damaged_count, long_blob}) {
            SCOPED_TRACE(stored.size());
            put(file, stored);
            answer_at({40});
            auto service = make_service();
            EXPECT_EQ(contents(file), stored);  // nothing is replaced before the player is asked
            tal::get_save_slot(0)->coins = 1;   // whatever the slots held is dropped
            tal::load_save(service.get());
            EXPECT_GT(platform::testhooks::PresentedFrames(), 40u) << "the box waited for its answer";
            EXPECT_EQ(contents(file), default_image);
            EXPECT_EQ(tal::slot_coins(tal::get_save_slot(0)), 4200);
            EXPECT_EQ(service->file().status, tal::save_file_ok);
        }
    });
}

TEST_F(SaveServiceAsking, AnUnwritableFolderIsToldAndTheGameGoesOn)
{
    std::ofstream(folder.SavedGames()) << "not a folder";
    in_game_window([&] {
        answer_at({40, 200, 360});
        auto service = make_service();
        tal::load_save(service.get());
        const auto answered_first = platform::testhooks::PresentedFrames();
        EXPECT_GT(answered_first, 40u);
        EXPECT_EQ(service->file().status, tal::save_file_fatal);
        EXPECT_TRUE(tal::slot_is_new(tal::current_save_slot()));

        tal::commit_save(service.get());  // nothing changed: nothing to try, nothing to tell
        EXPECT_EQ(platform::testhooks::PresentedFrames(), answered_first);
        tal::current_save_slot()->coins = 9;
        tal::commit_save(service.get());  // each commit of unsaved progress tries again and tells
        EXPECT_GT(platform::testhooks::PresentedFrames(), 200u);
        tal::commit_save(service.get());
        EXPECT_GT(platform::testhooks::PresentedFrames(), 360u);
        EXPECT_EQ(service->file().status, tal::save_file_fatal);

        fs::remove(folder.SavedGames());  // the folder can be made again
        service->file().path = tal::save_file_path(Ostrel::CardSave::GetLayoutHash());
        const auto before = platform::testhooks::PresentedFrames();
        tal::commit_save(service.get());
        EXPECT_EQ(service->file().status, tal::save_file_ok);
        EXPECT_EQ(contents(file), image_of_slots());
        EXPECT_EQ(platform::testhooks::PresentedFrames(), before) << "a good write is silent";
    });
}

}  // namespace
