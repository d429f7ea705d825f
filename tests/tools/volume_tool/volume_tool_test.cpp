/*
 * Runs the volume tool as a separate program on a small folder and checks its exit status, its
 * messages and the files it writes. A fixture makes the input folder "in" for each test, and
 * outputs mostly go beside it so that they aren't packed as input. Packed volumes are read back
 * through the tool's own list and extract commands. Statuses are part of what is tested: 0 for
 * success, 1 for work that failed and 2 for a command line the tool can't use.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

#include "Win/Hash/Hash.h"
#include "support/run_program.h"
#include "volume/VolumeWriter.h"

namespace {

namespace fs = std::filesystem;

// The tool's exit status and what it printed.
std::pair<int, std::string> RunTool(const std::string& arguments)
{
    const testsupport::ProgramResult result =
        testsupport::RunProgram(std::string(OSTREL_VOLUME_TOOL) + " " + arguments);
    return {result.status, result.output};
}

// Binary mode and stream iterators keep every byte, zeros and line ends included, so whole volumes
// can be compared as strings.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The two input files have known lengths, 6 bytes for "thanks" and 10 for "hero bytes", which the
// expected listings below repeat.
class VolumeToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("volume_tool_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "in" / "Models");
        std::ofstream(m_root / "in" / "credits.txt") << "thanks";
        std::ofstream(m_root / "in" / "Models" / "Hero.model") << "hero bytes";
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string Path(const char* name) const { return (m_root / name).string(); }

    fs::path m_root;
};

TEST_F(VolumeToolTest, PacksListsAndExtracts)
{
    ASSERT_EQ(RunTool("pack " + Path("in") + " " + Path("out.vol")).first, 0);
    char hero[64];
    // A line of the listing is the name, the unpacked size and the hash as eight hex digits. The
    // name keeps its folder and its case, with a forward slash.
    std::snprintf(hero, sizeof hero, "Models/Hero.model 10 %08x\n", Ostrel::HashFileName("Models/Hero.model"));
    char credits[64];
    std::snprintf(credits, sizeof credits, "credits.txt 6 %08x\n", Ostrel::HashFileName("credits.txt"));
    const auto [status, listing] = RunTool("list " + Path("out.vol"));
    EXPECT_EQ(status, 0);
    EXPECT_NE(listing.find(hero), std::string::npos) << listing;
    EXPECT_NE(listing.find(credits), std::string::npos) << listing;

    ASSERT_EQ(RunTool("extract " + Path("out.vol") + " Models/Hero.model " + Path("hero.out")).first, 0);
    EXPECT_EQ(ReadText(m_root / "hero.out"), "hero bytes");
    // A name that isn't in the volume is a failure of the work, not of the command line, hence 1
    // and not 2.
    EXPECT_EQ(RunTool("extract " + Path("out.vol") + " none.txt " + Path("none.out")).first, 1);
}

TEST_F(VolumeToolTest, RefusesNamesThatHashAlikeAndDamagedVolumes)
{
    // On a file system that tells case apart this is a second file beside credits.txt, and the two
    // names give one hash.
    std::ofstream(m_root / "in" / "CREDITS.TXT") << "again";
    const auto [status, output] = RunTool("pack " + Path("in") + " " + Path("out.vol"));
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("have the same name hash"), std::string::npos) << output;

    std::ofstream(m_root / "bad.vol") << "not a volume at all";
    EXPECT_EQ(RunTool("list " + Path("bad.vol")).first, 1);
}

// A link is stored under its own name with its target's bytes; a linked folder is packed as a
// folder. No name ever leads out of the volume.
TEST_F(VolumeToolTest, LinksArePackedAsWhatTheyLinkTo)
{
    // The folder lies beside "in", so its file can get into the volume only through the links.
    fs::create_directories(m_root / "outside");
    std::ofstream(m_root / "outside" / "secret.txt") << "linked";
    // A link's target is taken from the folder that holds the link: "../outside" from "in" is the
    // folder made above.
    fs::create_symlink("../outside/secret.txt", m_root / "in" / "link.txt");
    fs::create_directory_symlink("../outside", m_root / "in" / "Linked");
    ASSERT_EQ(RunTool("pack " + Path("in") + " " + Path("out.vol")).first, 0);
    const auto [status, output] = RunTool("list " + Path("out.vol"));
    EXPECT_EQ(status, 0);
    // The added line break lets the first line be searched for like the others, with "\n" marking
    // the start of a name.
    const std::string listing = "\n" + output;
    EXPECT_THAT(listing, testing::HasSubstr("\nlink.txt 6 "));
    EXPECT_THAT(listing, testing::HasSubstr("\nLinked/secret.txt 6 "));
    EXPECT_THAT(listing, testing::Not(testing::HasSubstr("..")));
    ASSERT_EQ(RunTool("extract " + Path("out.vol") + " link.txt " + Path("link.out")).first, 0);
    EXPECT_EQ(ReadText(m_root / "link.out"), "linked");
}

TEST_F(VolumeToolTest, RefusesLinksThatLeadNowhereOrInCircles)
{
    // From "Models" the target ".." is "in" itself, so following the link would lead to Models/up
    // again without end.
    fs::create_directory_symlink("..", m_root / "in" / "Models" / "up");
    auto [status, output] = RunTool("pack " + Path("in") + " " + Path("out.vol"));
    EXPECT_EQ(status, 1);
    EXPECT_THAT(output, testing::HasSubstr("Models/up\" links to a folder it lies in"));
    // The circle has to go first, or the next command could stop at it instead of at the dangling
    // link.
    fs::remove(m_root / "in" / "Models" / "up");

    fs::create_symlink("nowhere.txt", m_root / "in" / "dangling.txt");
    // The other command that packs a folder is held to the same rules for links.
    std::tie(status, output) = RunTool("library " + Path("out.data") + " " + Path("in"));
    EXPECT_EQ(status, 1);
    EXPECT_THAT(output, testing::HasSubstr("dangling.txt\" is a link to nothing"));
    // A refused command leaves no output file behind, not even an unfinished one.
    EXPECT_FALSE(fs::exists(m_root / "out.vol"));
    EXPECT_FALSE(fs::exists(m_root / "out.data"));
}

// Packing again into the same file inside the folder gives the same file.
TEST_F(VolumeToolTest, TheOutputIsNeverPackedIntoItself)
{
    const std::string commands[] = {"pack " + Path("in") + " " + Path("in/self.vol"),
                                    "library " + Path("in/self.data") + " " + Path("in")};
    for (const std::string& command : commands) {
        // The first run creates the output inside the input folder, so the second run finds it
        // there. If it were packed, the second file would hold the first and differ from it.
        ASSERT_EQ(RunTool(command).first, 0) << command;
        const fs::path out = m_root / "in" / (command.starts_with("pack") ? "self.vol" : "self.data");
        const std::string first = ReadText(out);
        ASSERT_EQ(RunTool(command).first, 0) << command;
        EXPECT_EQ(ReadText(out), first) << command;
        // Without this, self.vol would be an ordinary input file for the library command that
        // follows.
        fs::remove(out);
    }
}

TEST_F(VolumeToolTest, RefusesFilesThatAreNotVolumesAndBadCommandLines)
{
    ASSERT_EQ(RunTool("pack " + Path("in") + " " + Path("good.vol")).first, 0);
    const std::string good = ReadText(m_root / "good.vol");
    const auto write = [this](const char* name, const std::string& bytes) {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    };
    // The engine reads none of the first 8 bytes.
    std::string renamed = good;
    renamed.replace(0, 8, "XXXXXXXX");
    write("renamed.vol", renamed);
    // The header stays whole and still gives the full stored length, but the file ends 3 bytes
    // before it.
    write("short.vol", good.substr(0, good.size() - 3));
    std::string garbled = good;
    // Byte 16 is the first of the compressed data. A deflate stream that begins with 0xFF names a
    // block type that doesn't exist, which zlib reports as -3.
    garbled.replace(16, 4, "\xFF\xFF\xFF\xFF");
    write("garbled.vol", garbled);
    // A header of a volume whose stored bytes could never inflate to its unpacked length.
    tools::Bytes huge(tools::kLooseVolumeSignature, tools::kLooseVolumeSignature + 8);
    // After the 8 signature bytes come a stored length of 4, an unpacked length of 0xFFFFFFFF,
    // which is 4294967295, and the 4 stored bytes: 20 in all.
    huge.insert(huge.end(), {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4});
    std::ofstream(m_root / "huge.vol", std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), 20);
    // The stored length as the messages print it: the file without its 16-byte header.
    const std::string stored = std::to_string(good.size() - 16);
    struct Case {
        std::string arguments;
        int status;
        // Only a part of the output has to match, so a message may have more text around it.
        std::string says;
    };
    // The engine's messages for the same files.
    const Case cases[] = {
        {"list " + Path("renamed.vol"), 0, "credits.txt 6 "},
        {"list " + Path("short.vol"), 1,
         "Volume \"short.vol\" is shorter than its stored length of " + stored + " bytes"},
        {"list " + Path("garbled.vol"), 1,
         "Volume \"garbled.vol\" is corrupt - Inflate error -3 in the compressed data of its file, in the " + stored +
             " bytes from byte 0"},
        {"extract " + Path("in/credits.txt") + " credits.txt " + Path("x"), 1,
         "Volume \"credits.txt\" is shorter than its 16-byte header"},
        {"list " + Path("in"), 1, "ostrel_volume: cannot read \"" + Path("in") + "\": Is a directory\n"},
        {"list " + Path("huge.vol"), 1,
         "Volume \"huge.vol\" does not inflate to its unpacked size of 4294967295 bytes"},
        {"pack " + Path("in/credits.txt") + " " + Path("x.vol"), 1, "credits.txt\" is not a folder"},
        {"resource " + Path("x.cpp") + " " + std::string(65536, 'n'), 1,
         "a data library name of 65536 bytes is longer than the resource's 65535"},
        {"unknown", 2, "cannot run \"unknown\" with these arguments"},
        {"pack " + Path("in"), 2, "usage: ostrel_volume pack"},
        {"", 2, "give a command"},
    };
    for (const Case& c : cases) {
        const auto [status, output] = RunTool(c.arguments);
        // Cut to 100 characters, since one case has a name of 65536 in its arguments.
        EXPECT_EQ(status, c.status) << c.arguments.substr(0, 100);
        EXPECT_THAT(output, testing::HasSubstr(c.says)) << c.arguments.substr(0, 100);
    }
    // This has to come before the next line, which succeeds and writes that very file.
    EXPECT_FALSE(fs::exists(m_root / "x.cpp"));
    // 65535 is the longest length that 16 bits can hold, and a name of just that length is still
    // accepted.
    EXPECT_EQ(RunTool("resource " + Path("x.cpp") + " " + std::string(65535, 'n')).first, 0);
}

}  // namespace
