// The kit's one write of an output: a new file beside it, renamed over it once whole, so that a
// failure leaves an earlier output as it was and nothing under the output's name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/Files.h"
#include "support/error_text.h"

namespace {

namespace fs = std::filesystem;
using testing::UnorderedElementsAre;

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t Permissions(const fs::path& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Larger than the file size limit of 16 bytes the refused write runs under.
std::vector<std::uint8_t> FewKiB(std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

// In a process of its own, as the kit's programs run: past the limit a write fails with EFBIG
// rather than ending the process. The limit lets the first 16 bytes through, so the write fails
// with part of the file written. The failure's message goes to stderr once the limit is lifted:
// the death test takes stderr into a file, which the limit would cut short.
[[noreturn]] void ReplaceUnderAFileSizeLimit(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    rlimit before;
    ::getrlimit(RLIMIT_FSIZE, &before);
    const rlimit limit = {16, before.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_IGN);
    const std::string error = testsupport::ErrorOf([&] { tools::ReplaceFile(path, bytes); });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::fputs(error.c_str(), stderr);
    std::_Exit(1);
}

class ReplaceFile : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_dir); }
    void TearDown() override { fs::remove_all(m_dir); }

    // The names in a folder: a temporary left behind shows among them.
    static std::set<std::string> Names(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes, mode_t permissions) const
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ::chmod(path.c_str(), permissions);
    }

    const fs::path m_dir = fs::temp_directory_path() / ("replace_file_" + std::to_string(::getpid()));
};

TEST_F(ReplaceFile, WritesANewFileWithTheUmaskApplied)
{
    const mode_t before = ::umask(027);
    const std::string error =
        testsupport::ErrorOf([&] { tools::ReplaceFile((m_dir / "out.txt").string(), std::string("new output")); });
    ::umask(before);
    EXPECT_EQ(error, "(no exception)");
    EXPECT_EQ(Contents(m_dir / "out.txt"), "new output");
    EXPECT_EQ(Permissions(m_dir / "out.txt"), 0640u);
    EXPECT_THAT(Names(m_dir), UnorderedElementsAre("out.txt"));
}

TEST_F(ReplaceFile, ReplacesAnEarlierFileAndKeepsItsPermissions)
{
    const std::vector<std::uint8_t> earlier = FewKiB(1);
    Write(m_dir / "out.bin", earlier, 0604);
    fs::create_hard_link(m_dir / "out.bin", m_dir / "reader.bin");
    tools::ReplaceFile((m_dir / "out.bin").string(), std::vector<std::uint8_t>{'s', 'h', 'o', 'r', 't'});
    EXPECT_EQ(Contents(m_dir / "out.bin"), "short");
    EXPECT_EQ(Permissions(m_dir / "out.bin"), 0604u);
    // A new file took the name: the earlier one, which a reader may still have open, is whole.
    EXPECT_EQ(Contents(m_dir / "reader.bin"), std::string(earlier.begin(), earlier.end()));
    EXPECT_THAT(Names(m_dir), UnorderedElementsAre("out.bin", "reader.bin"));
}

// As a shell's ">" writes through a link: its target is replaced, or made where it does not exist yet,
// and the link stays; a target in a folder that does not exist, or a link that leads back to itself,
// is refused, naming the path.
TEST_F(ReplaceFile, WritesTheTargetOfALinkAndKeepsTheLink)
{
    const struct {
        const char* name;
        const char* target;
        bool targetExists;
        const char* error;  // after "cannot write \"<link>\": "; empty where it succeeds
    } cases[] = {
        {"a link to a file", "real/target.bin", true, ""},
        {"a link to nothing yet", "real/target.bin", false, ""},
        {"a link into a folder that does not exist", "unmade/target.bin", false, "No such file or directory"},
        {"a link to itself", "out.bin", false, "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "real");
        if (c.targetExists)
            Write(m_dir / "real" / "target.bin", FewKiB(2), 0644);
        fs::create_symlink(c.target, m_dir / "out.bin");
        const std::string link = (m_dir / "out.bin").string();
        const std::string error =
            testsupport::ErrorOf([&] { tools::ReplaceFile(link, std::string("through the link")); });
        ASSERT_TRUE(fs::is_symlink(m_dir / "out.bin"));
        EXPECT_EQ(fs::read_symlink(m_dir / "out.bin"), c.target);
        EXPECT_THAT(Names(m_dir), UnorderedElementsAre("out.bin", "real"));
        if (*c.error != '\0') {
            EXPECT_EQ(error, "cannot write \"" + link + "\": " + c.error);
            EXPECT_TRUE(fs::is_empty(m_dir / "real"));
        } else {
            EXPECT_EQ(error, "(no exception)");
            EXPECT_EQ(Contents(m_dir / "real" / "target.bin"), "through the link");
            EXPECT_THAT(Names(m_dir / "real"), UnorderedElementsAre("target.bin"));
        }
    }
}

// A path that names one of the program's open descriptors, itself or through a link, is written
// where the descriptor stands: after what an append descriptor holds, and never replaced. One open
// only for reading is refused with the system's reason.
TEST_F(ReplaceFile, WritesThroughAnOpenDescriptorWhereItStands)
{
    Write(m_dir / "log.txt", {'e', 'a', 'r', 'l', 'i', 'e', 'r', ' '}, 0644);
    const int appended = ::open((m_dir / "log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int readOnly = ::open((m_dir / "log.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(appended, 0);
    ASSERT_GE(readOnly, 0);
    fs::create_symlink("/dev/fd/" + std::to_string(appended), m_dir / "link");
    for (const std::string& path : {"/proc/self/fd/" + std::to_string(appended), (m_dir / "link").string()})
        EXPECT_EQ(testsupport::ErrorOf([&] { tools::ReplaceFile(path, path + " "); }), "(no exception)");
    const std::string readOnlyPath = "/dev/fd/" + std::to_string(readOnly);
    EXPECT_EQ(testsupport::ErrorOf([&] { tools::ReplaceFile(readOnlyPath, std::string("lost")); }),
              "cannot write \"" + readOnlyPath + "\": Bad file descriptor");
    ::close(appended);
    ::close(readOnly);
    EXPECT_EQ(Contents(m_dir / "log.txt"),
              "earlier /proc/self/fd/" + std::to_string(appended) + " " + (m_dir / "link").string() + " ");
    EXPECT_THAT(Names(m_dir), UnorderedElementsAre("log.txt", "link"));
}

TEST_F(ReplaceFile, NamesThePathAndTheReasonAndLeavesThePathAsItWas)
{
    fs::create_directories(m_dir / "folder");
    const std::string folder = (m_dir / "folder").string(), unmade = (m_dir / "unmade" / "out.bin").string();
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {folder, "cannot write \"" + folder + "\": Is a directory"},
        {unmade, "cannot write \"" + unmade + "\": No such file or directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::ErrorOf([&] { tools::ReplaceFile(c.path, FewKiB(3)); }), c.message);
    EXPECT_THAT(Names(m_dir), UnorderedElementsAre("folder"));
    EXPECT_TRUE(fs::is_empty(m_dir / "folder"));
}

// The temporary's name is the output's and 11 characters more: under the longest name a folder
// takes, and at the end of the longest path the system takes, it must fit still.
TEST_F(ReplaceFile, WritesUnderTheLongestNameAndAtTheEndOfTheLongestPath)
{
    fs::path deep = m_dir;
    while (deep.string().size() <= PATH_MAX - 1 - NAME_MAX)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    const fs::path paths[] = {
        m_dir / std::string(NAME_MAX, 'n'),
        deep / std::string(PATH_MAX - 1 - deep.string().size() - 1, 'n'),
    };
    for (const fs::path& path : paths) {
        EXPECT_EQ(testsupport::ErrorOf([&] { tools::ReplaceFile(path.string(), std::string("long")); }),
                  "(no exception)");
        EXPECT_EQ(Contents(path), "long");
        EXPECT_THAT(Names(path.parent_path()), testing::Each(testing::Not(testing::HasSubstr(".tmp."))));
    }
}

// Whether the device at the path can be opened for writing (a folder on a file system mounted
// nodev holds devices that cannot).
bool Opens(const fs::path& device)
{
    const int opened = ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
    if (opened < 0)
        return false;
    ::close(opened);
    return true;
}

// A device is written as it is, never replaced by a file. The device is the test's own where it
// may make one: run as root, a faulty replace would put a file in place of the system's
// /dev/full, which a run without that right cannot harm.
TEST_F(ReplaceFile, WritesADeviceInPlace)
{
    fs::path full = m_dir / "full";
    if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 || !Opens(full))
        full = "/dev/full";
    EXPECT_EQ(testsupport::ErrorOf([&] { tools::ReplaceFile(full.string(), FewKiB(3)); }),
              "cannot write \"" + full.string() + "\": No space left on device");
    EXPECT_TRUE(fs::is_character_file(full));
    for (const std::string& name : Names(full.parent_path()))
        EXPECT_FALSE(name.starts_with("full.tmp.")) << name << " was left";
}

TEST_F(ReplaceFile, AWriteRefusedMidwayLeavesTheEarlierFile)
{
    const std::vector<std::uint8_t> earlier = FewKiB(4);
    Write(m_dir / "out.bin", earlier, 0644);
    const std::string path = (m_dir / "out.bin").string();
    EXPECT_EXIT(ReplaceUnderAFileSizeLimit(path, FewKiB(5)), testing::ExitedWithCode(1),
                "^cannot write \".*/out\\.bin\": File too large$");
    EXPECT_EQ(Contents(m_dir / "out.bin"), std::string(earlier.begin(), earlier.end()));
    EXPECT_THAT(Names(m_dir), UnorderedElementsAre("out.bin"));
}

}  // namespace
