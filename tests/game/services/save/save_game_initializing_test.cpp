/*
 * Runs the save service against a real file in a temporary saved games folder and checks what
 * reaches the disk, what the slots hold afterwards and whether the player was asked. Each test
 * prepares the file, makes a service, loads and sometimes commits, then compares the file with the
 * image built from the slots. The slots, the current slot, the transition and the frame count are
 * shared by the whole process, so the fixture resets the slots first. A message box shows up as
 * presented frames: a script presses Enter at a known frame, and the count tells whether something
 * waited for it.
 */
#include "services/save/save_game_initializing.h"

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Window/Window_impl.h"
#include "Ui/Transition/Transition.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/sound/sound_engine.h"
#include "testhooks/testhooks.h"
#include "user32/message.h"

#include "game/services/support/other_game_instance.h"
#include "support/saved_games_folder.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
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

// A file that can't be opened gives an empty vector, so comparing it with an expected image fails
// the test instead of throwing.
bytes contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, but doesn't create its folder and reports no failure. Callers therefore
// make the folder first.
void put(const fs::path& file, const bytes& b)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// The save service in the game window; the status messages ask the player there, answered by
// scripted keys.
class SaveService : public testing::Test {
protected:
    void SetUp() override
    {
        // The slots outlive a test, so they are dropped before default_image is taken. In the
        // other order the image would hold whatever the previous test left behind.
        tal::drop_save_slots();
        tal::set_current_save_slot(0);
        default_image = image_of_slots();
        setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
    }

    // The image the participants write for the slots as they are now.
    static bytes image_of_slots()
    {
        // With three slots the image is 32713 bytes: a 4-byte length followed by 3 * 10903 bytes
        // of slots. It shows the slots at the moment of the call, so take it before changing them
        // if the old state is needed.
        Ostrel::CardSave::Image image;
        Ostrel::CardSave::WriteAll(image);
        return bytes(image.Data(), image.Data() + image.Size());
    }

    // Runs the steps on a thread of their own with the game window, closed after them, so that
    // the window's graphics context goes with the thread. No key is pressed unless answer_at says.
    static void in_game_window(const std::function<void()>& steps)
    {
        // Set before the thread starts, so that steps can replace this script with an answer_at of
        // their own. The frame counts the tests check are measured from the latest such call.
        answer_at({});
        // The thread is joined in the same expression, which is why steps can be captured by
        // reference and the caller can check files right afterwards. An exception that left steps
        // would leave the thread function too and end the process.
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
            // Taken while the window object exists, because the close message is sent after the
            // object has been reset.
            const HWND handle = static_cast<Ostrel::Gx::Window_impl&>(*window).Handle();
            steps();
            window.reset();
            SendMessageW(handle, WM_CLOSE, 0, 0);
            // The frame after WM_CLOSE may end in xCancelThread. It is caught here because it must
            // not leave the thread function.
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
        // answer_at({40}) gives "1 focus", "40 key down enter" and "50 key up enter". Frames in
        // one list must lie more than ten apart, or the next press would begin before the last key
        // is released.
        std::string script = "1 focus\n";
        for (const int frame : frames)
            script += std::to_string(frame) + " key down enter\n" + std::to_string(frame + 10) + " key up enter\n";
        platform::testhooks::Configure("", 1000, script);
    }

    // Making the service doesn't load the slots: loaded() stays false until load_save, and a
    // damaged file stays as it is until then. Tests use the gap to inspect the file or to change
    // the slots.
    static boost::shared_ptr<tal::save_game_initializing> make_service()
    {
        // A sound engine without music, so that services of two game instances can live together.
        return tal::make_save_game_initializing(tal::make_game_controls(), boost::make_shared<tal::sound_engine>(),
                                                tal::make_localization());
    }

    // Stands for a restart of the game: the slots are dropped first, so progress seen afterwards
    // can only have come from the file.
    boost::shared_ptr<tal::save_game_initializing> start()
    {
        tal::drop_save_slots();
        auto service = make_service();
        tal::load_save(service.get());
        return service;
    }

    // The status scene ran since the frame count was `before`: the screen faded and closed, and no
    // box waited for an answer.
    static testing::AssertionResult faded_without_a_box(std::uint32_t before)
    {
        // The caller takes `before` from the same running count. No new frame means the scene
        // never ran, and more than 200 means something waited. With `before` at 300, a count of
        // 360 gives 60 frames and passes if the transition is closed.
        const std::uint32_t frames = platform::testhooks::PresentedFrames() - before;
        if (frames == 0)
            return testing::AssertionFailure() << "no frame of the status scene";
        if (frames > 200)
            return testing::AssertionFailure() << frames << " frames: a box waited";
        if (!Ostrel::Transition::IsClosed())
            return testing::AssertionFailure() << "the transition is not closed";
        return testing::AssertionSuccess();
    }

    // An old modification time, so that a write shows however fast it follows.
    void age_file()
    {
        // Sets a fixed time, 262800 hours from the clock's epoch. The file must exist, since
        // last_write_time throws otherwise.
        fs::last_write_time(file, fs::file_time_type(std::chrono::hours(24 * 365 * 30)));
    }

    // The hash of the slots' layout, which names the file.
    static constexpr std::uint32_t layout_hash = 0x5917EC80;
    // Declared before `file`, whose initialiser asks it for the path. Members are initialised in
    // the order of declaration, so the two can't be swapped.
    testsupport::SavedGamesFolder folder;
    // The digits in the name are layout_hash in upper-case hex. A change of the slots' layout has
    // to change both.
    fs::path file = folder.SavedGames() / "Talvenor_5917EC80.svd";
    bytes default_image;
};

TEST_F(SaveService, FirstRunWritesTheDefaultsWithoutABox)
{
    in_game_window([&] {
        auto service = make_service();
        // The status is known as soon as the service is made, before anything is loaded or
        // written.
        EXPECT_EQ(tal::save_file_current_status(), tal::save_file_missing);
        EXPECT_FALSE(service->loaded());
        EXPECT_EQ(tal::load_save(service.get()), service);
        EXPECT_TRUE(service->loaded());
        EXPECT_EQ(tal::save_file_current_status(), tal::save_file_ok);
        EXPECT_TRUE(faded_without_a_box(0));
    });
    ASSERT_EQ(default_image.size(), 32713u);
    // The file starts with the length of the slots in little-endian order, not counting its own
    // four bytes: 32713 - 4 = 32709, or 0x7FC5.
    EXPECT_EQ(default_image[0] | default_image[1] << 8 | default_image[2] << 16, 32709);
    EXPECT_EQ(contents(file), default_image);
    // Writing the defaults doesn't count as playing: the slot is still new.
    EXPECT_TRUE(tal::slot_is_new(tal::current_save_slot()));
}

TEST_F(SaveService, ProgressSurvivesARestartAndOnlyChangesAreWritten)
{
    in_game_window([&] {
        auto service = start();
        age_file();
        const auto old_time = fs::last_write_time(file);
        auto frames = platform::testhooks::PresentedFrames();
        // Opened by hand, so that a status scene shown by mistake would be noticed when it closes
        // the transition.
        Ostrel::Transition::Set(1.0f, 1.0f);
        tal::commit_save(service.get());
        EXPECT_EQ(fs::last_write_time(file), old_time);  // unchanged: nothing written
        EXPECT_EQ(platform::testhooks::PresentedFrames(), frames) << "and nothing shown";
        EXPECT_TRUE(Ostrel::Transition::IsOpen());

        // Each of these calls changes slot 2 in memory only. Unlocking a level takes one of the
        // slot's existing records, so the image keeps its size of 32713 bytes.
        tal::set_current_save_slot(2);
        tal::mark_slot_started(tal::current_save_slot());
        tal::current_save_slot()->coins = 77;
        tal::unlock_slot_level(tal::get_save_slot(2), "w1.scene");
        Ostrel::Transition::Set(1.0f, 1.0f);  // as a screen in full view leaves it
        tal::commit_save(service.get());
        EXPECT_TRUE(faded_without_a_box(frames));
        EXPECT_NE(fs::last_write_time(file), old_time);
        const bytes written = contents(file);
        EXPECT_EQ(written.size(), 32713u);
        EXPECT_EQ(written, image_of_slots());

        // Aged again because the commit above has just given the file a new time. Without this, a
        // second write might go unnoticed.
        age_file();
        frames = platform::testhooks::PresentedFrames();
        tal::commit_save(service.get());
        EXPECT_EQ(fs::last_write_time(file), old_time);  // the second commit of the same slots writes nothing
        EXPECT_EQ(platform::testhooks::PresentedFrames(), frames);

        tal::load_save(service.get());  // a second load does nothing
        EXPECT_EQ(tal::slot_coins(tal::get_save_slot(2)), 77);
        EXPECT_EQ(platform::testhooks::PresentedFrames(), frames);

        // The old service is still alive while start() makes the new one, since the assignment
        // releases it only after the call returns.
        service = start();
        EXPECT_EQ(platform::testhooks::PresentedFrames(), frames) << "a good read shows nothing";
        EXPECT_EQ(tal::slot_coins(tal::get_save_slot(2)), 77);
        EXPECT_FALSE(tal::slot_level_locked(tal::get_save_slot(2), "w1.scene"));
        // Slot 0 was never marked as started, so the progress in slot 2 must not have touched it.
        EXPECT_TRUE(tal::slot_is_new(tal::get_save_slot(0)));
    });
}

TEST_F(SaveService, AFileOfTheImageSizeIsReadWhateverItHolds)
{
    // Values beyond the limits go into the file as they are. They are limited on reading: species
    // 7 becomes 3 and skin 12 becomes 9, while coins 5 is in range and stays.
    tal::get_save_slot(1)->species = 7;
    tal::get_save_slot(1)->skin = 12;
    tal::get_save_slot(1)->coins = 5;
    fs::create_directories(folder.SavedGames());
    put(file, image_of_slots());
    age_file();
    const auto old_time = fs::last_write_time(file);

    in_game_window([&] {
        start();
        EXPECT_EQ(platform::testhooks::PresentedFrames(), 0u);
    });
    EXPECT_EQ(tal::get_save_slot(1)->species, 3);
    EXPECT_EQ(tal::get_save_slot(1)->skin, 9);
    EXPECT_EQ(tal::slot_coins(tal::get_save_slot(1)), 5);
    // The limited values aren't written back by loading, so the file keeps 7 and 12 along with its
    // old time.
    EXPECT_EQ(fs::last_write_time(file), old_time);
}

TEST_F(SaveService, AFileThatDoesNotFitIsReplacedAfterTheAnswer)
{
    fs::create_directories(folder.SavedGames());
    bytes damaged_count = default_image;
    // Offset 43 is the low byte of slot 0's level count, after the image length (4), the version
    // text (11) and seven 4-byte fields (28). The file keeps its full size, so only reading the
    // slots can show the damage.
    damaged_count[4 + 11 + 28] = 31;  // slot 0 with 31 level records
    bytes long_blob = default_image;
    // The third length byte turns 0x007FC5 into 0x107FC5, far more than the bytes that follow.
    long_blob[2] = 0x10;  // a blob longer than the image
    in_game_window([&] {
        // The first two have a wrong size, 100 bytes and one byte too many, and the last two have
        // the right size with wrong contents. No case has progress worth keeping, so each ends as
        // default_image.
        for (const bytes& stored : {bytes(100, 1), bytes(32714, 0), damaged_count, long_blob}) {
            SCOPED_TRACE(stored.size());
            put(file, stored);
            answer_at({40});
            auto service = make_service();
            EXPECT_EQ(contents(file), stored);  // nothing is replaced before the player is asked
            tal::get_save_slot(0)->coins = 1;   // whatever the slots held is dropped
            tal::load_save(service.get());
            // Enter goes down at frame 40, so a count above 40 shows that loading didn't go on
            // before the answer.
            EXPECT_GT(platform::testhooks::PresentedFrames(), 40u) << "the box waited for its answer";
            EXPECT_EQ(contents(file), default_image);
            EXPECT_EQ(contents(file.string() + ".bad"), stored) << "the damaged file is kept";
            EXPECT_EQ(tal::slot_coins(tal::get_save_slot(0)), 4200);
            EXPECT_EQ(service->file().status, tal::save_file_ok);
        }
    });
}

// Whatever is damaged, in a slot, in the slots' length or in the file's length, the file is
// replaced after the answer and every slot whose bytes lie whole in it is kept.
TEST_F(SaveService, EverySlotWhoseBytesAreWholeIsKeptFromADamagedFile)
{
    // Offsets in the file for slot 0, with the 4-byte image length included: levels_at is 43 and
    // cells_at is 43 + 4 + 9056 = 9103. Adding slot_size gives the same field in slot 1.
    constexpr std::size_t slot_size = 10903, levels_at = 4 + 11 + 28, cells_at = levels_at + 4 + 32 * 283;
    // The slots get 10, 11 and 12 coins, so that a slot read from another's place shows, and none
    // can be taken for a default slot with 4200.
    for (int index = 0; index < tal::save_slot_count; ++index)
        tal::get_save_slot(index)->coins = 10 + index;
    const bytes progress = image_of_slots();
    // Overwrites bytes of a copy from offset `at` on and leaves the size alone, so the range must
    // lie inside the image. The 2 put at cells_at + 1 of slot 1 turns the count 450 (0x01C2) into
    // 706 (0x02C2).
    const auto changed = [&](std::size_t at, std::vector<std::uint8_t> values) {
        bytes stored = progress;
        std::copy(values.begin(), values.end(), stored.begin() + std::ptrdiff_t(at));
        return stored;
    };
    const auto cut = [&](std::size_t size) { return bytes(progress.begin(), progress.begin() + std::ptrdiff_t(size)); };
    bytes longer = progress;
    longer.insert(longer.end(), 4, 0);
    // `lost` names the slots expected to fall back to defaults. Damage to the image length loses
    // none, because the slots' own bytes are still whole. A cut 100 bytes into slot 1 loses slots
    // 1 and 2 but keeps slot 0.
    const struct {
        const char* damage;
        bytes stored;
        std::vector<int> lost;
    } cases[] = {
        {"one level record too few in slot 1", changed(slot_size + levels_at, {31}), {1}},
        {"706 item cells in slot 1", changed(slot_size + cells_at + 1, {2}), {1}},
        {"a longer version text in slot 0, which would shift the slots after it", changed(4, {8}), {0}},
        {"a version text longer than slot 2", changed(2 * slot_size + 4 + 3, {0x7F}), {2}},
        {"the slots' length 0", changed(0, {0, 0, 0, 0}), {}},
        {"the slots' length 0xFFFFFFFF", changed(0, {0xFF, 0xFF, 0xFF, 0xFF}), {}},
        {"the slots' length 20000", changed(0, {0x20, 0x4E, 0, 0}), {}},
        {"4 bytes too long", longer, {}},
        {"cut after slot 1", cut(4 + 2 * slot_size), {2}},
        {"cut inside slot 1", cut(4 + slot_size + 100), {1, 2}},
    };
    fs::create_directories(folder.SavedGames());
    in_game_window([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.damage);
            put(file, c.stored);
            // The copy kept from the previous case is removed, so the check below can only pass on
            // a copy made in this one.
            fs::remove(file.string() + ".bad");
            answer_at({40});
            auto service = make_service();
            tal::load_save(service.get());
            EXPECT_GT(platform::testhooks::PresentedFrames(), 40u) << "the box waited for its answer";
            for (int index = 0; index < tal::save_slot_count; ++index) {
                const bool lost = std::find(c.lost.begin(), c.lost.end(), index) != c.lost.end();
                // Lost slots show the default 4200 coins and kept ones their own number, so slot 2
                // after a loss of slot 1 must still have 12.
                EXPECT_EQ(tal::slot_coins(tal::get_save_slot(index)), lost ? 4200 : 10 + index) << index;
            }
            EXPECT_EQ(contents(file), image_of_slots()) << "the file holds the slots kept";
            EXPECT_EQ(contents(file.string() + ".bad"), c.stored) << "the damaged file is kept";
            EXPECT_EQ(service->file().status, tal::save_file_ok);
        }
    });
}

TEST_F(SaveService, AnUnwritableFolderIsToldAndTheGameGoesOn)
{
    // An ordinary file takes the folder's name, so the folder can't be created and the save can't
    // be written.
    std::ofstream(folder.SavedGames()) << "not a folder";
    in_game_window([&] {
        // One press for each of the three boxes expected: at loading and at the two commits of
        // changed coins. The commit between them that has nothing to save must not use up a press.
        answer_at({40, 200, 360});
        auto service = make_service();
        tal::load_save(service.get());
        const auto answered_first = platform::testhooks::PresentedFrames();
        EXPECT_GT(answered_first, 40u);
        EXPECT_EQ(service->file().status, tal::save_file_fatal);
        // A failed write doesn't stop play: the slots hold the defaults.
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
        // The path is worked out again once the obstacle is gone, and the same service then saves.
        // The coins set before the failed commits are still waiting to be written.
        service->file().path = tal::save_file_path(Ostrel::CardSave::GetLayoutHash());
        const auto before = platform::testhooks::PresentedFrames();
        Ostrel::Transition::Set(1.0f, 1.0f);
        tal::commit_save(service.get());
        EXPECT_EQ(service->file().status, tal::save_file_ok);
        EXPECT_EQ(contents(file), image_of_slots());
        EXPECT_TRUE(faded_without_a_box(before)) << "a good write tells nothing";
    });
}

TEST_F(SaveService, TheKitHasATextForEveryStatusTold)
{
    const auto texts = tal::make_localization();
    // The comparison is with the text localize_pc gives for an unknown key, so a key missing from
    // the kit fails here by name.
    for (const char* key : {"save_corrupt", "save_fatal", "save_in_use", "save_unreadable"})
        EXPECT_STRNE(tal::localize_pc(texts.get(), key), "<String not found>") << key;
}

TEST_F(SaveService, ASecondInstanceSaysTheSaveIsInUseAndDoesNotWrite)
{
    tal::get_save_slot(2)->coins = 77;
    const bytes stored = image_of_slots();
    fs::create_directories(folder.SavedGames());
    put(file, stored);
    // Lives to the end of the test, past the last check of the file. The service made below must
    // therefore find the save in use at both loading and commit.
    const servicestest::other_game_instance first(default_image, layout_hash);
    ASSERT_EQ(first.status(), tal::save_file_ok);
    in_game_window([&] {
        answer_at({40, 200});
        auto service = make_service();
        tal::load_save(service.get());
        EXPECT_GT(platform::testhooks::PresentedFrames(), 40u) << "the box waited for its answer";
        // Loading shows one box only: a second would have waited for the press at frame 200, which
        // is meant for the commit.
        EXPECT_LT(platform::testhooks::PresentedFrames(), 200u);
        EXPECT_EQ(service->file().status, tal::save_file_in_use);
        EXPECT_EQ(tal::slot_coins(tal::get_save_slot(2)), 77) << "the save is read all the same";

        // A change is needed here, because a commit of unchanged slots tells nothing.
        tal::get_save_slot(2)->coins = 5;
        tal::commit_save(service.get());
        EXPECT_GT(platform::testhooks::PresentedFrames(), 200u) << "each commit tells again";
        EXPECT_EQ(service->file().status, tal::save_file_in_use);
    });
    EXPECT_EQ(contents(file), stored);
}

TEST_F(SaveService, AnUnreadableSaveIsToldAndKept)
{
    // A directory that isn't empty stands at the save's path. It can't be read as a file, and a
    // file can't simply be renamed over it.
    fs::create_directories(file / "not a save");
    in_game_window([&] {
        answer_at({40, 200});
        auto service = make_service();
        // Set to a value that isn't the default, so that the 4200 below shows that loading dropped
        // what the slots held.
        tal::get_save_slot(0)->coins = 1;
        tal::load_save(service.get());
        EXPECT_GT(platform::testhooks::PresentedFrames(), 40u);
        EXPECT_LT(platform::testhooks::PresentedFrames(), 200u);
        EXPECT_EQ(service->file().status, tal::save_file_unreadable);
        EXPECT_EQ(tal::slot_coins(tal::get_save_slot(0)), 4200) << "play starts from the defaults";

        tal::get_save_slot(0)->coins = 9;
        tal::commit_save(service.get());
        EXPECT_GT(platform::testhooks::PresentedFrames(), 200u);
        EXPECT_EQ(service->file().status, tal::save_file_unreadable);
    });
    // Neither loading nor the commit may move or replace what couldn't be read, so there is no
    // ".bad" copy either.
    EXPECT_TRUE(fs::is_directory(file / "not a save"));
    EXPECT_FALSE(fs::exists(file.string() + ".bad"));
}

}  // namespace
