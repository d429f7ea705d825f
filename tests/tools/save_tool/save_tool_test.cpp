/*
 * Drives the save tool as a separate process and checks its exit status, its output and the files
 * it leaves. The tests make a save with the create command, some then damage its bytes, and dump
 * shows what can still be read. The fixture's folder exists before each test and goes after it, so
 * a test has to create or put a file before it dumps it. Sizes and offsets rest on one layout: a
 * four-byte length followed by three slots of 10903 bytes, 32713 bytes in all.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// Turns the program result into a pair, which the tests can compare whole with make_pair or take
// apart in one declaration.
std::pair<int, std::string> run_tool(const std::string& arguments)
{
    const testsupport::ProgramResult result = testsupport::RunProgram(std::string(OSTREL_SAVE_TOOL) + " " + arguments);
    return {result.status, result.output};
}

// Gives an empty vector for a file that can't be opened, so a failed create has to be caught
// before its output is read.
bytes contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are written before the tool starts.
void put(const fs::path& file, const bytes& b)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

class SaveTool : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }
    std::string path(const char* name) const { return (root / name).string(); }

    fs::path root = fs::temp_directory_path() / ("save_tool_" + std::to_string(::getpid()));
};

TEST_F(SaveTool, CreatesTheDefaultSaveImage)
{
    EXPECT_EQ(run_tool("name"), std::make_pair(0, std::string("Talvenor_5917EC80.svd\n")));
    ASSERT_EQ(run_tool("create " + path("default.svd")).first, 0);
    // A u32 length and three default slots.
    const bytes slot = contents(DEFAULT_SLOT_FILE);
    // The length is little-endian: 0x7FC5 is 32709, three slots of 10903 bytes. It does not count
    // its own four bytes, hence the 32713 below.
    bytes expected = {0xC5, 0x7F, 0, 0};  // 32709
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), slot.begin(), slot.end());
    const bytes image = contents(path("default.svd"));
    EXPECT_EQ(image.size(), 32713u);
    EXPECT_EQ(image, expected);
}

TEST_F(SaveTool, DumpsWhatCreateEdited)
{
    // A --slot applies to the options after it until the next --slot, and slots may come in any
    // order. Here slot 2 gets most of the edits, slot 1 only its coins, and slot 0 keeps its
    // defaults.
    ASSERT_EQ(run_tool("create " + path("s.svd") +
                       " --slot 2 --species 0 --skin 4 --coins 5 --play-time 90 --unlock Level_Mall_01.lvl.scene"
                       " --wear hats/bandana --wear body/tail --slot 1 --coins 7")
                  .first,
              0);
    const auto [status, listing] = run_tool("dump " + path("s.svd"));
    EXPECT_EQ(status, 0);
    EXPECT_NE(listing.find(path("s.svd") + ": 32713 bytes, layout 5917EC80\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("slot 0 (never started)\n  species 3 (Ch_Standard.model), skin 0 "
                           "(Ch_M_Dog_1A_ShD.texture)\n  coins 4200, play time -1, value 0\n"),
              std::string::npos)
        << listing;
    // Changing the coins alone leaves the slot marked as never started and its other values at
    // their defaults.
    EXPECT_NE(listing.find("slot 1 (never started)\n  species 3 (Ch_Standard.model), skin 0 "
                           "(Ch_M_Dog_1A_ShD.texture)\n  coins 7,"),
              std::string::npos)
        << listing;
    // The worn list holds more than the two --wear items: body parts that the command line doesn't
    // name are listed too.
    EXPECT_NE(listing.find("slot 2\n  species 0 (Ch_M_Bird.model), skin 4 (Ch_M_Bird_4D_ShD.texture)\n"
                           "  coins 5, play time 90, value 0\n  sound volume 1, music volume 1\n"
                           "  level Level_Mall_01.lvl.scene: best coins 0, second 0, best time 0, unlocked\n"
                           "  worn: hats/bandana body/0/ears body/0/feet body/0/hand_l body/0/hand_r body/0/head "
                           "body/0/legs body/0/torso body/0/arms body/0/neck body/0/tail\n"),
              std::string::npos)
        << listing;
}

// A damaged file is listed as the game reads it: the slots it keeps, and the damage named, which
// ends the dump with 1.
TEST_F(SaveTool, DumpsTheSlotsTheGameKeepsOfADamagedFile)
{
    // Options before the first --slot go to slot 0, so the slots hold 10, 11 and 12 coins. The
    // different amounts show below which slots survived.
    ASSERT_EQ(run_tool("create " + path("s.svd") + " --coins 10 --slot 1 --coins 11 --slot 2 --coins 12").first, 0);
    const bytes good = contents(path("s.svd"));
    constexpr std::size_t slot_size = 10903;
    bytes slot_1_damaged = good;
    // Slot 1 starts at 4 + 10903 = 10907, and the byte changed lies 39 further on, at 10946. The
    // message reads it back as a count of 31 level records.
    slot_1_damaged[4 + slot_size + 11 + 28] = 31;
    bytes length_damaged = good;
    // Clearing the second byte turns C5 7F into C5 00, so the length reads 197. The slots
    // themselves are whole and must still be listed.
    length_damaged[1] = 0;
    // The cut file keeps the length and two full slots, 4 + 2 * 10903 = 21810 bytes, so slot 2 is
    // the one reported. The file of zeros is one byte short as well, so its size, its length and
    // its slots are all wrong, and the message must give them in that order.
    const struct {
        const char* name;
        bytes stored;
        std::string listing;  // what follows the file's line
        std::string error;
    } cases[] = {
        {"slot1.svd", slot_1_damaged, "slot 1: damaged\nslot 2 (never started)\n", "save slot 1: 31 level records"},
        {"length.svd", length_damaged, "slot 2 (never started)\n", "the slots' length reads 197, not 32709\n"},
        {"cut.svd", bytes(good.begin(), good.begin() + 4 + 2 * slot_size), "slot 1 (never started)\n  species 3",
         "it is 21810 bytes; a save file is 32713 bytes; save slot 2: "},
        {"zeros.svd", bytes(32712, 0), "slot 0: damaged\nslot 1: damaged\nslot 2: damaged\n",
         "it is 32712 bytes; a save file is 32713 bytes; the slots' length reads 0, not 32709; save slot 0: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(root / c.name, c.stored);
        const auto [status, output] = run_tool("dump " + path(c.name));
        EXPECT_EQ(status, 1);
        // Position 0 makes this a prefix test: the line with the file's real size comes first even
        // when the file is damaged.
        EXPECT_EQ(output.rfind(path(c.name) + ": " + std::to_string(c.stored.size()) + " bytes, layout 5917EC80\n", 0),
                  0u)
            << output;
        EXPECT_NE(output.find(c.listing), std::string::npos) << output;
        EXPECT_NE(output.find("ostrel_save: \"" + path(c.name) + "\" is damaged: " + c.error), std::string::npos)
            << output;
    }
    // The slots that read keep their progress; the damaged one is named in place of its listing.
    const std::string listing = run_tool("dump " + path("slot1.svd")).second;
    EXPECT_NE(listing.find("coins 10,"), std::string::npos) << listing;
    EXPECT_NE(listing.find("coins 12,"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("coins 11,"), std::string::npos) << listing;
}

TEST_F(SaveTool, RefusesBadFilesAndCommandLines)
{
    // Three bytes are too few even for the four-byte length, so there is no slot to list and the
    // damage message comes first.
    put(root / "tiny.svd", bytes(3, 0));
    // Status 1 is for files that can't be read or written, status 2 for a command line that is
    // refused. Messages are compared as prefixes, so an entry may stop early, as the list of level
    // scenes does.
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"dump " + path("none.svd"), 1,
         "ostrel_save: cannot read \"" + path("none.svd") + "\": No such file or directory\n"},
        {"dump " + path("tiny.svd"), 1, "ostrel_save: \"" + path("tiny.svd") + "\" is damaged: "},
        {"create " + path("x.svd") + " --species 4", 2, "ostrel_save: --species needs a whole number from 0 to 3"},
        {"create " + path("x.svd") + " --coins -5", 2,
         "ostrel_save: --coins needs a whole number from 0 to 2147483647"},
        {"create " + path("x.svd") + " --coins 3e9", 2,
         "ostrel_save: --coins needs a whole number from 0 to 2147483647"},
        {"create " + path("x.svd") + " --wear hats/crown2", 2,
         "ostrel_save: --wear needs a catalogue item as CATEGORY/ID, not \"hats/crown2\""},
        {"create " + path("x.svd") + " --slot", 2, "ostrel_save: --slot needs a value"},
        {"create " + path("x.svd") + " --unlock Level_Nowhere_09.lvl.scene", 2,
         "ostrel_save: --unlock needs a level scene of the campaign, not \"Level_Nowhere_09.lvl.scene\" (one of "
         "Level_HoppelHouse_01.lvl.scene, Level_HoppelHouse_02.lvl.scene, Level_Mall_01.lvl.scene, "},
        {"create " + path("x.svd") + " --level", 2, "ostrel_save: unknown option --level"},
        {"create " + path("no/such/folder.svd"), 1,
         "ostrel_save: cannot write \"" + path("no/such/folder.svd") + "\": No such file or directory\n"},
        {"", 2, "ostrel_save: no command"},
    };
    for (const auto& c : cases) {
        const auto [status, output] = run_tool(c.arguments);
        EXPECT_EQ(status, c.status) << c.arguments;
        EXPECT_EQ(output.rfind(c.message, 0), 0u) << c.arguments << "\n" << output;
    }
    // The refused create commands name this file, so its absence shows that the options are
    // checked before the output is opened.
    EXPECT_FALSE(fs::exists(root / "x.svd"));
}

}  // namespace
