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
    // The figure opens as the engine opens it: its rig, clip with events and materials.
    const testsupport::ProgramResult figure =
        testsupport::RunProgram(std::string(OSTREL_MODEL_LIST) + " " + (folder / "figure.model").string());
    EXPECT_EQ(figure.status, 0) << figure.output;
    EXPECT_NE(figure.output.find("model 0 \"figure\": mesh 0, rig 0"), std::string::npos) << figure.output;
    EXPECT_NE(figure.output.find("animation 0 \"Wave\": 31 frames at 30 per second, 1 s, 3 tracks, 2 events"),
              std::string::npos)
        << figure.output;
    EXPECT_NE(figure.output.find("layer 0: texture \"demo.texture\""), std::string::npos) << figure.output;
    fs::remove_all(root);
}

}  // namespace
