// The particle bank lister: a kit-made bank lists its definitions, renderers and effects with
// their value trees; a bank the engine refuses ends the lister with the engine's message.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "particle/DemoBank.h"

namespace {

namespace fs = std::filesystem;

// Runs the lister through a shell and gives back its exit status with what it printed. The 2>&1
// joins stderr to stdout, so refusals can be matched in the same string as listings.
std::pair<int, std::string> RunLister(const std::string& path)
{
    const std::string command = std::string(OSTREL_PARTICLE_LIST) + " " + path + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    const int status = ::pclose(pipe);
    // WEXITSTATUS has a meaning only after a normal exit, so a lister ended by a signal gives -1,
    // which matches neither of the statuses expected here.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ParticleListTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_root); }
    void TearDown() override { fs::remove_all(m_root); }
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path reaches the lister.
    std::string Write(const char* name, std::vector<std::uint8_t> bytes)
    {
        const fs::path path = m_root / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }

    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path m_root = fs::temp_directory_path() / ("particle_list_" + std::to_string(::getpid()));
};

TEST_F(ParticleListTest, ListsTheDemoBank)
{
    const auto [status, listing] =
        RunLister(Write("demo.pfb", tools::particle::WriteParticleBank(tools::particle::DemoParticleBank())));
    EXPECT_EQ(status, 0) << listing;
    for (const char* expected :
         {"particle definitions: 3\n", "  0 \"spark\": renderer 0, capacity 400",
          "  1 \"beams\": quads, texture \"fx/beam.tex\"", "effects: 10\n",
          "  6 \"combo\": particle definition -1\n    combo", "      child effect 1, delay 0.5",
          "      P7: box 0\n        vector 8 2 8\n", "      module 1: attractor 1\n        vector 0 30 0\n",
          "      P11: scalar linear pair period 1\n        curve 0: (0, 0) (1, 0.5)\n",
          "module 3: effect reference 1 1 0 5 0 0 0\n"})
        EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
}

TEST_F(ParticleListTest, BadBanksFailWithTheLoadersMessage)
{
    std::vector<std::uint8_t> bytes = tools::particle::WriteParticleBank(tools::particle::DemoParticleBank());
    // Ten bytes off the end damage the last of the ten effects, index 9, which the message has to
    // name.
    bytes.resize(bytes.size() - 10);
    const std::string path = Write("cut.pfb", bytes);
    const auto [status, output] = RunLister(path);
    EXPECT_EQ(status, 1);
    // rfind with position 0 finds a match only at the very start, so the message must come first
    // and the wording after "effect 9" stays free.
    EXPECT_EQ(output.rfind("particle_list: Particle bank \"" + path + "\": effect 9", 0), 0u) << output;
    const std::string missing = (m_root / "missing.pfb").string();
    EXPECT_EQ(RunLister(missing),
              std::make_pair(1, "particle_list: cannot read \"" + missing + "\": No such file or directory\n"));
}

}  // namespace
