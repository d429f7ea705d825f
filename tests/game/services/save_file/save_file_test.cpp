#include "services/save_file/save_file.h"

#include "Win/CardSave/CardSave.h"
#include "game/services/support/other_game_instance.h"
#include "refused_links.h"
#include "services/save/save_slots.h"
#include "support/saved_games_folder.h"
#include "traced_system_calls.h"
#include "wintypes/wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t hash = 0x0BADF00D;
const std::vector<std::uint8_t> defaults(32713, 0x5A);

std::vector<std::uint8_t> contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class SaveFile : public testing::Test {
protected:
    testsupport::SavedGamesFolder folder;
    fs::path file = folder.SavedGames() / "Talvenor_0BADF00D.svd";
};

TEST_F(SaveFile, PathIsInTheSavedGamesFolderNamedByTheLayoutHash)
{
    EXPECT_EQ(platform::Utf8FromWide(tal::save_file_path(hash)),
              folder.SavedGames().string() + "\\Talvenor_0BADF00D.svd");
    EXPECT_EQ(platform::Utf8FromWide(tal::save_file_path(0xabc)),
              folder.SavedGames().string() + "\\Talvenor_00000ABC.svd");
}

TEST_F(SaveFile, Statuses)
{
    // No file: reported as missing, and the first store creates it.
    auto backend = tal::make_save_file(defaults, hash);
    EXPECT_EQ(tal::current_save_file(), backend.get());
    EXPECT_EQ(backend->status, tal::save_file_missing);
    EXPECT_FALSE(fs::exists(file));
    tal::card_image_store(*backend);
    EXPECT_EQ(tal::save_file_current_status(), tal::save_file_ok);
    EXPECT_EQ(contents(file), defaults);

    // A file of the image's size is read whatever it holds.
    std::vector<std::uint8_t> stored(defaults.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<std::uint8_t>(i * 7);
    put(file, stored);
    backend = tal::make_save_file(defaults, hash);
    EXPECT_EQ(backend->status, tal::save_file_ok);
    EXPECT_EQ(backend->image, stored);

    // Another length: corrupt, read as far as the image's size for what can be salvaged, and the
    // file is not touched.
    for (std::size_t size : {std::size_t{0}, defaults.size() - 1, defaults.size() + 1}) {
        const std::vector<std::uint8_t> other(size, 0x11);
        put(file, other);
        backend = tal::make_save_file(defaults, hash);
        EXPECT_EQ(backend->status, tal::save_file_corrupt) << size;
        EXPECT_EQ(backend->image, bytes(std::min(size, defaults.size()), 0x11));
        EXPECT_EQ(contents(file), other);
    }

    // A file that cannot be written: fatal, and the save is left as it was.
    put(file, stored);
    backend = tal::make_save_file(defaults, hash);
    fs::remove(file);
    fs::create_directories(file / "in the way");
    backend->image = defaults;
    tal::card_image_store(*backend);
    EXPECT_EQ(backend->status, tal::save_file_fatal);
    EXPECT_TRUE(fs::is_directory(file / "in the way"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.SavedGames()), fs::directory_iterator()), 2)
        << "only the save and the lock file: no temporary file is left behind";
}

// A save that is there but cannot be read is told apart from a damaged one, and nothing that
// writes replaces it.
class UnreadableSave : public SaveFile {
protected:
    void expect_kept()
    {
        const auto before = fs::symlink_status(file).type();
        auto backend = tal::make_save_file(defaults, hash);
        EXPECT_EQ(backend->status, tal::save_file_unreadable);
        tal::card_image_store(*backend);
        EXPECT_EQ(backend->status, tal::save_file_unreadable);
        tal::card_image_replace_damaged(*backend);
        EXPECT_EQ(backend->status, tal::save_file_unreadable);
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        EXPECT_FALSE(fs::exists(file.string() + ".bad"));
    }
};

TEST_F(UnreadableSave, AFolderOrALinkLoopInItsPlace)
{
    fs::create_directories(file / "inside");
    expect_kept();
    fs::remove_all(file);
    fs::create_symlink(file, file);
    expect_kept();
}

TEST_F(UnreadableSave, NoPermissionToRead)
{
    fs::create_directories(folder.SavedGames());
    put(file, defaults);
    fs::permissions(file, fs::perms::none);
    if (std::ifstream(file).is_open())
        GTEST_SKIP() << "permissions do not deny reading here (running as root)";
    expect_kept();
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::none);
}

// Kept by a hard link, or by a copy where the folder has no hard links or refuses them.
TEST_F(SaveFile, ADamagedSaveIsKeptBesideItsReplacement)
{
    const fs::path kept = file.string() + ".bad";
    fs::create_directories(folder.SavedGames());
    for (const int link_error : {0, EPERM, EOPNOTSUPP, ENOSYS, EMLINK}) {
        SCOPED_TRACE(link_error == 0 ? "hard links taken" : std::strerror(link_error));
        const savefiletest::refused_links refused(link_error);
        for (const bytes& damaged : {bytes(10, 1), bytes(70000, 2)}) {
            put(file, damaged);
            auto backend = tal::make_save_file(defaults, hash);
            ASSERT_EQ(backend->status, tal::save_file_corrupt);
            backend->image = defaults;
            tal::card_image_replace_damaged(*backend);
            EXPECT_EQ(backend->status, tal::save_file_ok);
            EXPECT_EQ(contents(file), defaults);
            EXPECT_EQ(contents(kept), damaged) << "the older kept file is replaced";
            EXPECT_EQ(std::distance(fs::directory_iterator(folder.SavedGames()), fs::directory_iterator()), 3)
                << "the save, the kept file and the lock file: no temporary file is left behind";
        }
    }

    // Where it cannot be kept, it is not replaced either.
    const bytes damaged(30, 3);
    put(file, damaged);
    fs::remove(kept);
    fs::create_directories(kept / "in the way");
    auto backend = tal::make_save_file(defaults, hash);
    tal::card_image_replace_damaged(*backend);
    EXPECT_EQ(backend->status, tal::save_file_fatal);
    EXPECT_EQ(contents(file), damaged);
}

// The file size limit for as long as it lives, standing in for a disk with that much room.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~file_size_limit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        ::signal(SIGXFSZ, m_signal);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit m_before{};
    sighandler_t m_signal;
};

// A long damaged save on a disk with room for a new save but not for a copy of it, in a folder
// without hard links: it cannot be kept, so nothing takes its place, neither the replacement nor
// a later write, until a write can keep it; and the damaged copy kept from an earlier save stays.
TEST_F(SaveFile, ADamagedSaveThatCannotBeKeptIsNotWrittenOver)
{
    const fs::path kept = file.string() + ".bad";
    const savefiletest::refused_links refused(EPERM);
    fs::create_directories(folder.SavedGames());
    const bytes damaged(1 << 20, 0xDD), kept_before(5000, 0xEE);
    put(file, damaged);
    put(kept, kept_before);
    auto backend = tal::make_save_file(defaults, hash);
    backend->image = defaults;
    {
        const file_size_limit room(1 << 16);
        tal::card_image_replace_damaged(*backend);
        EXPECT_EQ(backend->status, tal::save_file_fatal);
        tal::card_image_store(*backend);
        EXPECT_EQ(backend->status, tal::save_file_fatal);
        EXPECT_EQ(contents(file), damaged);
        EXPECT_EQ(contents(kept), kept_before);
    }
    tal::card_image_store(*backend);
    EXPECT_EQ(backend->status, tal::save_file_ok);
    EXPECT_EQ(contents(file), defaults);
    EXPECT_EQ(contents(kept), damaged);
    tal::card_image_store(*backend);
    EXPECT_EQ(contents(kept), damaged) << "once kept, it is not kept again";
}

TEST_F(SaveFile, NoSavedGamesFolderIsFatal)
{
    std::ofstream(folder.SavedGames()) << "in the way";
    auto backend = tal::make_save_file(defaults, hash);
    EXPECT_TRUE(backend->path.empty());
    EXPECT_EQ(backend->status, tal::save_file_fatal);
    tal::card_image_store(*backend);
    EXPECT_EQ(backend->status, tal::save_file_fatal);
}

// Children of the test write saves in a loop; each round one is stopped where it happens to be.
// In memory, where syncing costs nothing, a kill lands inside a write about as often as not.
TEST(SaveFileKill, AWriterKilledMidWriteLeavesAWholeSave)
{
    const testsupport::SavedGamesFolder folder(fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path());
    const std::size_t size = 4 << 20;
    const std::vector<std::uint8_t> old_save(size, 0xA0), new_save(size, 0x0B);
    auto backend = tal::make_save_file(old_save, hash);
    tal::card_image_store(*backend);
    ASSERT_EQ(backend->status, tal::save_file_ok);

    for (int round = 0; round < 24; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            tal::save_file writers[2] = {*backend, *backend};
            writers[1].image = new_save;
            for (int i = 0;; ++i) {
                tal::card_image_store(writers[i % 2]);
                if (i == 0)
                    (void)!::write(ready[1], "", 1);
            }
        }
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::usleep(static_cast<useconds_t>(round % 8 * 300));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(tal::card_image_load(*backend), tal::save_file_ok) << "round " << round;
        ASSERT_TRUE(backend->image == old_save || backend->image == new_save) << "round " << round;
    }
}

// The slots' image, with progress in every slot, and the same image with slot 1 damaged.
struct slots_with_progress {
    slots_with_progress()
    {
        for (int index = 0; index < tal::save_slot_count; ++index)
            tal::get_save_slot(index)->coins = 10 + index;
        Ostrel::CardSave::Image written;
        Ostrel::CardSave::WriteAll(written);
        image.assign(written.Data(), written.Data() + written.Size());
        damaged = image;
        damaged[4 + 10903 + 4 + 11 + 28] = 31;  // slot 1 with one level record too few
        tal::drop_save_slots();
    }
    // The coins of each slot read from the image, 4200 (a new slot's) for one that does not read.
    static std::vector<int> coins(const bytes& image)
    {
        Ostrel::CardSave::Image read;
        read.Assign(image.data(), image.size());
        try {
            Ostrel::CardSave::ReadAll(read);
        } catch (const tal::damaged_save_slots&) {
        }
        std::vector<int> coins;
        for (int index = 0; index < tal::save_slot_count; ++index)
            coins.push_back(tal::slot_coins(tal::get_save_slot(index)));
        return coins;
    }

    bytes image, damaged;
};

// A damaged save's replacement, killed as it enters each of its system calls in turn, in a folder
// that takes hard links and in one that refuses them: the save's name always holds the damaged
// file or its whole replacement, so the next start reads the slots that were intact either way,
// and the kept file's name the copy kept before or the damaged file.
TEST_F(SaveFile, AReplacementKilledAtAnyStepLeavesTheSlotsThatWereIntact)
{
    const slots_with_progress slots;
    const bytes salvaged = [&] {
        bytes image = slots.image;
        std::copy_n(defaults.begin() + 4 + 10903, 10903, image.begin() + 4 + 10903);
        return image;
    }();
    ASSERT_EQ(slots_with_progress::coins(slots.damaged), (std::vector<int>{10, 4200, 12}));
    ASSERT_EQ(slots_with_progress::coins(salvaged), (std::vector<int>{10, 4200, 12}));
    const fs::path kept = file.string() + ".bad";
    const bytes kept_before(100, 0xEE);
    fs::create_directories(folder.SavedGames());
    for (const int link_error : {0, EPERM}) {
        const savefiletest::refused_links refused(link_error);
        int call = 0;
        for (bool killed = true; killed; ++call) {
            SCOPED_TRACE(testing::Message() << "links " << (link_error == 0 ? "taken" : "refused")
                                            << ", killed entering system call " << call);
            // A kill can leave the two names on one file.
            fs::remove(kept);
            put(file, slots.damaged);
            put(kept, kept_before);
            auto backend = tal::make_save_file(slots.image, hash);
            backend->image = salvaged;
            try {
                killed = savefiletest::KillAtSystemCall([&] { tal::card_image_replace_damaged(*backend); }, call);
            } catch (const savefiletest::tracing_refused& refusal) {
                GTEST_SKIP() << refusal.what();
            }

            const auto next = tal::make_save_file(slots.image, hash);
            EXPECT_EQ(next->status, tal::save_file_ok);
            EXPECT_TRUE(next->image == salvaged || next->image == slots.damaged);
            EXPECT_EQ(slots_with_progress::coins(next->image), (std::vector<int>{10, 4200, 12}));
            EXPECT_TRUE(contents(kept) == kept_before || contents(kept) == slots.damaged);
            if (!killed) {
                EXPECT_EQ(contents(kept), slots.damaged);
            }
        }
        EXPECT_GT(call, 6) << "a replacement takes more steps than that";
    }
}

// The damaged save is kept, and the kept file's name is on the disk, before the replacement takes
// the save's name: a power cut between the two cannot leave the replacement without the kept file.
TEST_F(SaveFile, TheKeptFileIsOnTheDiskBeforeTheReplacementTakesTheSavesName)
{
    const fs::path kept = file.string() + ".bad";
    fs::create_directories(folder.SavedGames());
    for (const int link_error : {0, EPERM}) {
        SCOPED_TRACE(link_error == 0 ? "hard links taken" : "hard links refused");
        const savefiletest::refused_links refused(link_error);
        put(file, bytes(10, 1));
        auto backend = tal::make_save_file(defaults, hash);
        backend->image = defaults;
        std::vector<std::string> calls;
        try {
            calls = savefiletest::RenamesAndSyncs([&] { tal::card_image_replace_damaged(*backend); });
        } catch (const savefiletest::tracing_refused& refusal) {
            GTEST_SKIP() << refusal.what();
        }
        const auto kept_at = std::find(calls.begin(), calls.end(), "rename to " + kept.string());
        const auto replaced_at = std::find(kept_at, calls.end(), "rename to " + file.string());
        ASSERT_NE(replaced_at, calls.end()) << testing::PrintToString(calls);
        EXPECT_NE(std::find(kept_at, replaced_at, "fsync " + fs::canonical(folder.SavedGames()).string()), replaced_at)
            << testing::PrintToString(calls);
    }
}

// A write that fails part way (here the file size limit stands in for a full disk) leaves the
// old save as it was.
TEST_F(SaveFile, AFailedWriteKeepsTheOldSave)
{
    const std::vector<std::uint8_t> old_save(defaults.size(), 0xA0), new_save(defaults.size(), 0x0B);
    auto backend = tal::make_save_file(old_save, hash);
    tal::card_image_store(*backend);
    ASSERT_EQ(backend->status, tal::save_file_ok);

    backend->image = new_save;
    {
        const file_size_limit room(4096);
        tal::card_image_store(*backend);
    }
    EXPECT_EQ(backend->status, tal::save_file_fatal);
    EXPECT_EQ(contents(file), old_save);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(SaveFile, ASecondInstanceReadsTheSaveButLeavesItAlone)
{
    bytes stored(defaults.size(), 0x77);
    fs::create_directories(folder.SavedGames());
    put(file, stored);
    servicestest::other_game_instance first(defaults, hash);
    ASSERT_EQ(first.status(), tal::save_file_ok);

    auto second = tal::make_save_file(defaults, hash);
    EXPECT_EQ(second->status, tal::save_file_in_use);
    EXPECT_EQ(second->image, stored);
    second->image = defaults;
    tal::card_image_store(*second);
    EXPECT_EQ(second->status, tal::save_file_in_use);
    tal::card_image_replace_damaged(*second);
    EXPECT_EQ(second->status, tal::save_file_in_use);
    EXPECT_EQ(contents(file), stored);
    EXPECT_FALSE(fs::exists(file.string() + ".bad"));

    // Once the first has ended, the folder is free again.
    first.end();
    second = tal::make_save_file(defaults, hash);
    EXPECT_EQ(second->status, tal::save_file_ok);
    second->image = defaults;
    tal::card_image_store(*second);
    EXPECT_EQ(second->status, tal::save_file_ok);
    EXPECT_EQ(contents(file), defaults);
}

TEST_F(SaveFile, WritesCutShortByACrashLeaveNoTemporaryFileForLong)
{
    fs::create_directories(folder.SavedGames());
    const fs::path left = file.string() + ".tmp.Zx81qB";
    const fs::path other = folder.SavedGames() / "Other_Game.tmp.Zx81qB";
    put(left, defaults);
    put(other, defaults);
    tal::make_save_file(defaults, hash);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(other));
}

// Another writer's temporary file of the same save, part way through: a write neither takes it
// over nor cuts it short, so neither writer can publish the other's bytes.
TEST_F(SaveFile, AWriteLeavesAnotherWritersTemporaryFileAlone)
{
    auto backend = tal::make_save_file(defaults, hash);
    const bytes partial(1000, 0x0B);
    for (const char* name : {".tmp", ".tmp.Zx81qB"}) {
        SCOPED_TRACE(name);
        const fs::path other = file.string() + name;
        put(other, partial);
        tal::card_image_store(*backend);
        EXPECT_EQ(backend->status, tal::save_file_ok);
        EXPECT_EQ(contents(file), defaults);
        EXPECT_EQ(contents(other), partial);
    }
}

}  // namespace
