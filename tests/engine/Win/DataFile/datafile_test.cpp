/*
 * Checks how DataFile finds a file by name in mounted volumes and loose files, how handles to one
 * file share its bytes, and how the manager picks its data folder. Content is written into the
 * fixture's private folder and then opened through the public calls. Volumes mount in the
 * background, so a test waits for a mount before it opens what is inside. Handles and volumes keep
 * the manager alive, so they have to be gone before the fixture's TearDown, which expects no
 * manager.
 */
#include "Win/Hash/Hash.h"
#include "fixture.h"

namespace datafile_test {
namespace {

using Ostrel::DataFile;

TEST_F(DataFileTest, SearchOrderPrefersOlderMountsThenLooseFiles)
{
    WriteVolume("first.vol", Image({{"shared.txt", "first"}, {"dir/inner.txt", "inner"}}));
    WriteVolume("second.vol", Image({{"shared.txt", "second"}, {"only_second.txt", "second only"}}));
    WriteLoose("shared.txt", "loose");
    WriteLoose("only_second.txt", "loose");
    WriteLoose("only_loose.txt", "loose only");
    {
        auto first = DataFile::LoadVolume("first.vol");
        // Waiting before the second volume is loaded fixes the order of mounting, on which the
        // expected winner depends.
        ASSERT_TRUE(WaitMounted(*first));
        auto second = DataFile::LoadVolume("second.vol");
        ASSERT_TRUE(WaitMounted(*second));

        struct Case {
            const char* name;
            const char* content;
        };
        // "shared.txt" is in both volumes and loose, and the older mount wins; "only_second.txt"
        // shows that a later mount still comes before the loose file. The odd spellings show that
        // letter case does not count.
        for (const Case& c : {Case{"shared.txt", "first"}, Case{"SHARED.Txt", "first"},
                              Case{"only_second.txt", "second only"}, Case{"only_loose.txt", "loose only"},
                              Case{"Only_Loose.TXT", "loose only"}, Case{"dir/inner.txt", "inner"}}) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(ToString(DataFile::Open(c.name)), c.content);
        }
        // Names are hashed, not compared as paths: a '\\' does not find what was stored with '/'.
        const std::string missing = (m_data / "dir\\inner.txt").string();
        EXPECT_EQ(ErrorOf([] { DataFile::Open("dir\\inner.txt"); }),
                  "Could not open file \"" + missing + "\" - " + Ostrel::Win32ErrorText(2));
    }
    // The volumes were let go at the end of the block. Waiting for the manager to fall idle lets
    // it finish before TearDown looks for it.
    ASSERT_TRUE(WaitIdle());
}

TEST_F(DataFileTest, WholeFileBlocksAreSharedWhileAHandleLivesAndReadAgainAfter)
{
    WriteLoose("credits.txt", "version one");
    {
        DataFile a = DataFile::Open("credits.txt");
        DataFile b = DataFile::Open("CREDITS.TXT");
        EXPECT_EQ(a.Data(), b.Data());
        EXPECT_EQ(a.UseCount(), 2u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.Data()) % 16, 0u);
        EXPECT_STREQ(a.Name(), "credits.txt");
        EXPECT_EQ(a.NameHash(), Ostrel::HashFileName("credits.txt"));
        // Changes the file on disk while two handles hold the old bytes. The open below joins the
        // block in memory and does not read the disk.
        WriteLoose("credits.txt", "version two");
        EXPECT_EQ(ToString(DataFile::Open("credits.txt")), "version one");
    }
    // The block went with its last handle at the end of the scope, so this open reads the file
    // again.
    EXPECT_EQ(ToString(DataFile::Open("credits.txt")), "version two");
}

TEST_F(DataFileTest, CopiedHandleKeepsTheBytesAfterTheOriginalGoes)
{
    WriteLoose("a.txt", "alpha");
    WriteVolume("v.vol", Image({{"b.txt", "beta"}}));
    // Declared outside the block so that they outlive both the volume and the handles they are
    // copied from.
    DataFile loose;
    DataFile packed;
    {
        auto volume = DataFile::LoadVolume("v.vol");
        ASSERT_TRUE(WaitMounted(*volume));
        DataFile a = DataFile::Open("a.txt");
        DataFile b = DataFile::Open("b.txt");
        loose = a;
        packed = b;
        EXPECT_FALSE(loose != a);
        EXPECT_TRUE(loose != packed);
    }
    // The volume's last holder is now the handle.
    EXPECT_EQ(ToString(loose), "alpha");
    EXPECT_EQ(ToString(packed), "beta");
    // Assigning an empty handle and calling Reset() are two ways to let go. Both handles must be
    // released before the wait, as either one would keep the manager alive.
    packed = DataFile();
    EXPECT_FALSE(packed.IsValid());
    loose.Reset();
    ASSERT_TRUE(WaitIdle());
}

TEST_F(DataFileTest, EmptyHandleAndUntouchedManager)
{
    // Asking whether something is loading must not bring a manager into being, which the next
    // check confirms.
    EXPECT_FALSE(DataFile::IsLoading());
    EXPECT_FALSE(DataFile::Manager::TryGet());
    const DataFile empty;
    EXPECT_FALSE(empty.IsValid());
    // The name is an empty string and not null, so callers can print it without a check.
    EXPECT_STREQ(empty.Name(), "");
    EXPECT_EQ(empty.NameHash(), 0u);
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_EQ(empty.Size(), 0u);
}

TEST_F(DataFileTest, MissingNameThrowsAndAddsNothing)
{
    const std::string path = (m_data / "nothing.txt").string();
    // 2 is the Win32 code for a file not found. The message names the full path that was tried,
    // and TearDown would notice if the failed open left a manager behind.
    EXPECT_EQ(ErrorOf([] { DataFile::Open("nothing.txt"); }),
              "Could not open file \"" + path + "\" - " + Ostrel::Win32ErrorText(2));
}

// The data folder is fixed when the manager is made: the variable, else the first folder of
// the search list that exists below the current directory, else none.
TEST_F(DataFileTest, DataFolderSearch)
{
    const fs::path previous = fs::current_path();
    struct Case {
        std::vector<const char*> folders;
        const char* variable;  // null: unset
        std::string expected;
    };
    // This folder is not created: a path from the variable is taken as it is, without a look at
    // the disk.
    const std::string custom = (m_root / "Custom").string();
    // The first two cases rank the folders: DataPc comes before Build/DataPc, and that before
    // Build/Data. In the third the variable is set but empty, which counts as not set.
    const std::vector<Case> cases = {
        {{"Build/Data", "Build/DataPc"}, nullptr, "Build/DataPc"},
        {{"Data", "DataPc", "Build/DataPc"}, nullptr, "DataPc"},
        {{"Build/Data"}, "", "Build/Data"},
        {{"DataPc"}, custom.c_str(), custom},
        {{}, nullptr, ""},
    };
    for (const Case& c : cases) {
        const fs::path work = m_root / "work" / "inner";
        // Starts from an empty tree, since a folder left by an earlier case could win the search.
        fs::remove_all(m_root / "work");
        fs::create_directories(work);
        for (const char* folder : c.folders)
            fs::create_directories(work / folder);
        WriteFile(work / "here.txt", ToBytes("here"));
        if (c.variable != nullptr)
            ::setenv("OSTREL_RESOURCE_PATH", c.variable, 1);
        else
            ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::current_path(work);
        {
            // Held in a block of its own so that the manager is gone before the next case. One
            // that lived on would keep the folder it was made with.
            auto manager = DataFile::Manager::Get();
            EXPECT_EQ(manager->DataFolder(), c.expected);
            if (c.expected.empty()) {
                // Without a data folder, names are taken relative to the current directory.
                EXPECT_EQ(ToString(DataFile::Open("here.txt")), "here");
            }
        }
        // Leaves the work folder before the next case or TearDown deletes it.
        fs::current_path(previous);
    }
}

}  // namespace
}  // namespace datafile_test
