// The viewer's world mode run headless on the demo level: it loads, steps 300 frames without an
// error, makes something of every node of the level's own types and entity classes, and shows the
// yard.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

// The whole run is one process whose printed report is checked first, class by class, and then its
// last picture by counting pixels of two colours.
TEST(WorldModeTest, TheDemoLevelRunsThreeHundredFrames)
{
    const fs::path dir = fs::temp_directory_path() / ("world_mode_" + std::to_string(::getpid()));
    fs::create_directories(dir / "frames");
    // No leak check: the OpenGL driver keeps allocations at exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (dir / "frames").string() +
                                " OSTREL_CLOSE_AFTER_FRAMES=300 " + OSTREL_VIEWER + " --data " +
                                OSTREL_DEMO_DATA_FOLDER + " --world demo.lvl.scene > " + (dir / "output.txt").string() +
                                " 2>&1";
    // The call returns only when the viewer has ended, so the output and all frames are complete
    // before they are read.
    const int status = WEXITSTATUS(std::system(command.c_str()));
    std::stringstream output;
    // The temporary stream lives to the end of the statement, long enough for its whole buffer to
    // be copied.
    output << std::ifstream(dir / "output.txt").rdbuf();
    ASSERT_EQ(status, 0) << output.str();

    // Each text holds the exact number of nodes, so a node added to or taken from the demo level
    // has to be followed here.
    for (const char* made :
         {"class \"PlayerStart\": 1 node, made", "class \"StaticWorldCollision\": 1 node, made",
          "class \"StaticObject\": 4 nodes, made", "class \"Route\": 4 nodes, made",
          "class \"DynamicCollisionMesh\": 1 node, made", "class \"Coin\": 2 nodes, made",
          "class \"CoinSpline\": 1 node, made", "class \"Pickup\": 1 node, made", "class \"Checkpoint\": 2 nodes, made",
          "class \"Trigger Zone\": 1 node, made", "class \"Tutorial Point\": 1 node, made",
          "class \"DeathZone\": 1 node, made", "class \"Sound Source\": 1 node, made", "class \"Rigid\": 1 node, made",
          "class \"Emitter\": 1 node, made", "class \"Camera Control Sphere\": 1 node, made"})
        EXPECT_NE(output.str().find(made), std::string::npos) << made << "\n" << output.str();
    // The word anywhere in the output fails the test, whatever the line says around it.
    EXPECT_EQ(output.str().find("message"), std::string::npos) << output.str();

    const tools::RgbaImage last = tools::ReadPng((dir / "frames" / "frame_000300.png").string());
    int floor = 0;
    // Counts pixels with strong green and little red. The bound i + 3 keeps all four bytes of a
    // pixel inside the picture.
    for (std::size_t i = 0; i + 3 < last.pixels.size(); i += 4)
        floor += last.pixels[i + 1] > 150 && last.pixels[i] < 100 ? 1 : 0;
    EXPECT_GT(floor, 50000) << "the yard's floor seen from above the player start";
    int gold = 0;
    for (std::size_t i = 0; i + 3 < last.pixels.size(); i += 4) {
        const int r = last.pixels[i], g = last.pixels[i + 1], b = last.pixels[i + 2];
        // Gold has red above green and green above blue: (200, 150, 40) counts, as 150 lies
        // between 100 and 200 and 40 is below 66. A grey such as (150, 150, 150) doesn't, as its
        // green isn't below its red.
        gold += r > 100 && g > r / 2 && g < r && b < r / 3 ? 1 : 0;
    }
    EXPECT_GT(gold, 100) << "the golden coins on the floor";
    fs::remove_all(dir);
}

}  // namespace
