#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoData, WritesIntoAFolderItMakes)
{
    const fs::path root = fs::temp_directory_path() / ("demo_data_" + std::to_string(::getpid()));
    const fs::path folder = root / "Build" / "DataPc";
    const testsupport::ProgramResult result = testsupport::RunProgram(std::string(DEMO_DATA) + " " + folder.string());
    EXPECT_EQ(result.status, 0) << result.output;
    std::ifstream in(folder / "demo.texture", std::ios::binary);
    const std::vector<char> texture((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(texture.size(), 12u);
    EXPECT_EQ(std::string(texture.data(), 4), "OTEX");
    fs::remove_all(root);
}

}  // namespace
