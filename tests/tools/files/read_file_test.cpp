// The kit's one read of an input: the whole file, or a failure naming the path and the reason.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/Files.h"
#include "support/error_text.h"

namespace {

namespace fs = std::filesystem;

class ReadFile : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_dir); }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    const fs::path m_dir = fs::temp_directory_path() / ("read_file_" + std::to_string(::getpid()));
};

TEST_F(ReadFile, ReadsTheWholeFile)
{
    // Larger than one read, and not a whole number of them.
    std::vector<std::uint8_t> bytes(200001);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    EXPECT_EQ(tools::ReadFile(Write("large.bin", bytes)), bytes);
    EXPECT_TRUE(tools::ReadFile(Write("empty.bin", {})).empty());
}

TEST_F(ReadFile, NamesThePathAndTheReason)
{
    const std::string missing = (m_dir / "missing.bin").string();
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, "cannot read \"" + missing + "\": No such file or directory"},
        {m_dir.string(), "cannot read \"" + m_dir.string() + "\": Is a directory"},
        // Opens, and its first read fails: the program's own address 0 is not mapped.
        {"/proc/self/mem", "cannot read \"/proc/self/mem\": Input/output error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testsupport::ErrorOf([&] { tools::ReadFile(c.path); }), c.message);
}

}  // namespace
