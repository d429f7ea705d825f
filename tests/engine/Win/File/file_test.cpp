/*
 * Checks path joining, directory lookup, binary file streams, environment strings and the
 * executable path against the running system. The directory and stream tests share a fixture that
 * builds a small tree before each test and deletes it afterwards, so no test sees files left by
 * another. The remaining tests need no files and run without it.
 */
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "Win/File/File.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::File::JoinPath;

TEST(JoinPath, AddsTheSeparatorOnlyWhereNeitherSideHasOne)
{
    // An empty side adds no separator, and where both sides carry one the first side's is kept:
    // "Data\" and "/a.vol" give "Data\a.vol", although '/' is the separator passed in.
    struct Case {
        const char* first;
        const char* second;
        const char* joined;
    };
    for (const Case& c : {Case{"", "a.vol", "a.vol"}, Case{"Data", "", "Data"}, Case{"Data", "a.vol", "Data/a.vol"},
                          Case{"Data/", "/a.vol", "Data/a.vol"}, Case{"Data\\", "a.vol", "Data\\a.vol"},
                          Case{"Data", "\\a.vol", "Data\\a.vol"}, Case{"Data\\", "/a.vol", "Data\\a.vol"}}) {
        EXPECT_EQ(JoinPath(c.first, c.second, '/'), c.joined) << c.first << " + " << c.second;
    }
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        m_root = fs::temp_directory_path() / ("engine_file_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "Dir");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test opens it.
        std::ofstream(m_root / "ten.bin", std::ios::binary) << "0123456789";
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string Path(const char* name) const { return (m_root / name).string(); }

    fs::path m_root;
};

TEST_F(FileTest, IsDirectoryOnlyForExistingDirectories)
{
    EXPECT_TRUE(Ostrel::File::IsDirectory(Path("Dir")));
    // The directory was created as "Dir", so the lookup has to ignore case even on a
    // case-sensitive file system.
    EXPECT_TRUE(Ostrel::File::IsDirectory(Path("dir")));
    EXPECT_FALSE(Ostrel::File::IsDirectory(Path("ten.bin")));
    EXPECT_FALSE(Ostrel::File::IsDirectory(Path("none")));
}

TEST_F(FileTest, StreamReadsWhatRemainsAndSeeksPastTheEnd)
{
    Ostrel::File::Stream stream;
    EXPECT_EQ(stream.close(), -1);
    stream.open(Path("TEN.bin"));
    EXPECT_EQ(stream.size(), 10u);
    char bytes[16] = {};
    stream.seek(6);
    // From offset 6 of 10 only 4 bytes remain, so a request for 16 is cut short instead of
    // failing.
    EXPECT_EQ(stream.read(bytes, 16), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(stream.read(bytes, 16), 0u);
    stream.seek(100);
    EXPECT_EQ(stream.read(bytes, 1), 0u);
    EXPECT_EQ(stream.close(), TRUE);
    EXPECT_EQ(stream.close(), -1);
}

TEST_F(FileTest, FailedOpenThrowsAndKeepsTheOpenFile)
{
    Ostrel::File::Stream stream;
    stream.open(Path("ten.bin"));
    const std::string missing = Path("missing.bin");
    try {
        stream.open(missing);
        FAIL() << "no exception";
    } catch (const Ostrel::File::xBase& e) {
        EXPECT_EQ(std::string(e.what()), "Could not open file \"" + missing + "\" - " + Ostrel::Win32ErrorText(2));
    }
    // Still 10: the failed open must neither close nor replace the file already held.
    EXPECT_EQ(stream.size(), 10u);
    stream.close();
    try {
        (void)stream.size();
        FAIL() << "no exception";
    } catch (const Ostrel::File::xBase& e) {
        EXPECT_STREQ(e.what(), "File::Stream::size() failed - file not open");
    }
}

TEST_F(FileTest, SizeOfAFileOfFourGigabytesOrMoreIsFull)
{
    const fs::path big = m_root / "big.bin";
    std::ofstream(big, std::ios::binary).put('x');
    std::error_code error;
    // 0x140000000 is 5 GiB; a size cut to 32 bits would come back as 0x40000000, which is 1 GiB.
    fs::resize_file(big, 0x140000000ull, error);  // sparse: nothing is written
    if (error)
        GTEST_SKIP() << "the file system cannot hold a sparse 5 GiB file";
    Ostrel::File::Stream stream;
    stream.open(big.string());
    EXPECT_EQ(stream.size(), 0x140000000ull);
}

TEST(Environment, ReadsValuesOfAnyLengthAndFallsBackToTheDefault)
{
    ::unsetenv("ENGINE_FILE_TEST");
    EXPECT_EQ(Ostrel::File::GetEnvironmentString("ENGINE_FILE_TEST", "fallback"), "fallback");
    ::setenv("ENGINE_FILE_TEST", "", 1);
    // A variable that is set but empty counts as present, so the default is not used.
    EXPECT_EQ(Ostrel::File::GetEnvironmentString("ENGINE_FILE_TEST", "fallback"), "");
    const std::string longValue = std::string(300, 'v') + "\xC3\xA9";
    ::setenv("ENGINE_FILE_TEST", longValue.c_str(), 1);
    EXPECT_EQ(Ostrel::File::GetEnvironmentString("ENGINE_FILE_TEST", ""), longValue);
    ::unsetenv("ENGINE_FILE_TEST");
}

TEST(ExecutablePath, IsTheRunningProgram)
{
    char expected[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", expected, sizeof expected);
    ASSERT_GT(length, 0);
    EXPECT_EQ(Ostrel::GetExecutablePath(), std::string(expected, static_cast<std::size_t>(length)));
}

}  // namespace
