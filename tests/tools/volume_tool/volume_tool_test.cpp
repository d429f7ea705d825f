#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

#include "Win/Hash/Hash.h"

namespace {

namespace fs = std::filesystem;

// The tool's exit status and what it printed.
std::pair<int, std::string> RunTool(const std::string& arguments)
{
    const std::string command = std::string(OSTREL_VOLUME_TOOL) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
    std::snprintf(hero, sizeof hero, "Models/Hero.model 10 %08x\n", Ostrel::HashFileName("Models/Hero.model"));
    char credits[64];
    std::snprintf(credits, sizeof credits, "credits.txt 6 %08x\n", Ostrel::HashFileName("credits.txt"));
    const auto [status, listing] = RunTool("list " + Path("out.vol"));
    EXPECT_EQ(status, 0);
    EXPECT_NE(listing.find(hero), std::string::npos) << listing;
    EXPECT_NE(listing.find(credits), std::string::npos) << listing;

    ASSERT_EQ(RunTool("extract " + Path("out.vol") + " Models/Hero.model " + Path("hero.out")).first, 0);
    EXPECT_EQ(ReadText(m_root / "hero.out"), "hero bytes");
    EXPECT_EQ(RunTool("extract " + Path("out.vol") + " none.txt " + Path("none.out")).first, 1);
}

TEST_F(VolumeToolTest, RefusesNamesThatHashAlikeAndDamagedVolumes)
{
    std::ofstream(m_root / "in" / "CREDITS.TXT") << "again";
    const auto [status, output] = RunTool("pack " + Path("in") + " " + Path("out.vol"));
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("have the same name hash"), std::string::npos) << output;

    std::ofstream(m_root / "bad.vol") << "not a volume at all";
    EXPECT_EQ(RunTool("list " + Path("bad.vol")).first, 1);
    EXPECT_EQ(RunTool("unknown").first, 2);
}

}  // namespace
