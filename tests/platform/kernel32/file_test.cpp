/*
 * Checks the Win32 file calls against real files in a temporary directory. The fixture builds a
 * small tree with names in mixed case, and the tests open paths below it through CreateFileW, then
 * read, seek or ask for attributes. Failures are judged by both the result and the last error.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "kernel32/error.h"
#include "kernel32/file.h"
#include "kernel32/handle.h"
#include "wintypes/wide.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh tree holding one file of ten bytes, Data/Sub/Level.Vol, and the whole
// tree is removed afterwards.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's trees.
        m_root = fs::temp_directory_path() / ("kernel32_file_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "Data" / "Sub");
        Write(m_root / "Data" / "Sub" / "Level.Vol", "0123456789");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test opens it.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Opens an existing file for reading; the caller closes the handle.
    HANDLE Open(const std::string& path)
    {
        const std::u16string wide = platform::WideFromUtf8(path);
        return CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    std::string Root() const { return m_root.string(); }

    fs::path m_root;
};

TEST_F(FileTest, OpensNamesThatDifferInCaseOrSeparator)
{
    for (const std::string name : {"/Data/Sub/Level.Vol", "/data/sub/level.vol", "/DATA/SUB/LEVEL.VOL",
                                   "\\Data\\sub\\Level.vol", "/Data/./Sub/../Sub/level.VOL"}) {
        SCOPED_TRACE(name);
        const HANDLE file = Open(Root() + name);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        char bytes[4] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, bytes, 4, &read, nullptr));
        EXPECT_EQ(std::string(bytes, read), "0123");
        EXPECT_TRUE(CloseHandle(file));
    }
}

TEST_F(FileTest, PrefersTheExactNameOverACaseBlindMatch)
{
    // Where file names are case-sensitive this is a second file beside Level.Vol, and both match
    // when case is ignored. The content read tells which one was opened.
    Write(m_root / "Data" / "Sub" / "level.vol", "exact");
    const HANDLE file = Open(Root() + "/Data/Sub/level.vol");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char bytes[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
    EXPECT_EQ(std::string(bytes, read), "exact");
    CloseHandle(file);
}

TEST_F(FileTest, OpenFailuresSetTheLastError)
{
    struct Case {
        std::string path;
        DWORD error;
    };
    // A missing directory on the way gives the same error as a missing file, and a directory
    // itself cannot be opened as a file.
    for (const Case& c : {Case{"/Data/Sub/missing.vol", ERROR_FILE_NOT_FOUND},
                          Case{"/Nothing/level.vol", ERROR_FILE_NOT_FOUND}, Case{"/Data/Sub", ERROR_ACCESS_DENIED}}) {
        SCOPED_TRACE(c.path);
        SetLastError(0);
        EXPECT_EQ(Open(Root() + c.path), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(FileTest, ReadsSeeksAndReportsTheSize)
{
    const HANDLE file = Open(Root() + "/Data/Sub/Level.Vol");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    BY_HANDLE_FILE_INFORMATION information;
    ASSERT_TRUE(GetFileInformationByHandle(file, &information));
    EXPECT_EQ(information.nFileSizeHigh, 0u);
    EXPECT_EQ(information.nFileSizeLow, 10u);

    LARGE_INTEGER distance;
    LARGE_INTEGER reached;
    distance.QuadPart = 7;
    ASSERT_TRUE(SetFilePointerEx(file, distance, &reached, FILE_BEGIN));
    EXPECT_EQ(reached.QuadPart, 7);
    char bytes[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
    // From offset 7 only three of the ten bytes are left, so a request for eight succeeds with
    // three.
    EXPECT_EQ(std::string(bytes, read), "789");
    // At the end of the file a read still succeeds, and the count of 0 is what tells the caller.
    ASSERT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
    EXPECT_EQ(read, 0u);

    // A position beyond the end is allowed, but one before the start is refused.
    distance.QuadPart = 1000;
    ASSERT_TRUE(SetFilePointerEx(file, distance, &reached, FILE_BEGIN));
    EXPECT_EQ(reached.QuadPart, 1000);
    distance.QuadPart = -1;
    EXPECT_FALSE(SetFilePointerEx(file, distance, &reached, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    CloseHandle(file);

    // The closed handle must be recognised as naming nothing.
    EXPECT_FALSE(ReadFile(file, bytes, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, AttributesTellDirectoriesFromFiles)
{
    const auto attributes = [](const std::string& path) {
        return GetFileAttributesW(platform::WideFromUtf8(path).c_str());
    };
    EXPECT_EQ(attributes(Root() + "\\data\\SUB"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(attributes(Root() + "/data/sub/level.vol") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(attributes(Root() + "/data/none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
