// The viewer's UI mode run headless on the demo data with scripted input: the mouse highlights
// and chooses the button under it, the pad moves the highlight past the disabled button, Enter
// chooses "Quit", and the captured frames show the fade in and the fade out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

// The 960 x 540 window: "Options" is centred at (480, 238) and "Quit" at (480, 366).
constexpr const char* kScript = R"(1 focus
40 mouse move 480 238
42 mouse down left 480 238
43 mouse up left 480 238
50 pad 0 2          # down
52 pad 0 0
58 key down enter
59 key up enter
)";

class UiModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("ui_mode_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "frames");
        ASSERT_EQ(
            std::system((std::string(OSTREL_DEMO_DATA) + " " + (m_dir / "data").string() + " > /dev/null").c_str()), 0);
        std::ofstream(m_dir / "input.txt") << kScript;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::array<int, 3> At(int frame, unsigned x, unsigned y) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        const tools::RgbaImage image = tools::ReadPng((m_dir / "frames" / name).string());
        const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static bool Orange(const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 100 && c[2] < 90; }
    static bool Blue(const std::array<int, 3>& c) { return c[2] > 120 && c[0] < 90; }
    static int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

    fs::path m_dir;
};

TEST_F(UiModeTest, TheMouseAndThePadMoveTheHighlightAndQuitFadesOut)
{
    // No leak check: the OpenGL driver keeps allocations at exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
                                " OSTREL_CLOSE_AFTER_FRAMES=300 OSTREL_INPUT_SCRIPT=" + (m_dir / "input.txt").string() +
                                " " + OSTREL_VIEWER + " --data " + (m_dir / "data").string() + " --ui > " +
                                (m_dir / "output.txt").string() + " 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    std::ifstream in(m_dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(output, "chose \"Options\"\nchose \"Quit\"\n");

    const auto frames = int(std::distance(fs::directory_iterator(m_dir / "frames"), fs::directory_iterator()));
    // It ended by itself once the fade out had covered the window.
    ASSERT_GT(frames, 60);
    ASSERT_LT(frames, 300);

    // The panel's border fades in: nearly black at first, then at full strength.
    const unsigned borderX = 480, borderY = 112;
    EXPECT_LT(Brightness(At(1, borderX, borderY)), 60);
    EXPECT_GT(Brightness(At(38, borderX, borderY)), 400);
    EXPECT_GT(Brightness(At(38, borderX, borderY)), 3 * Brightness(At(10, borderX, borderY)));

    // "Play" is highlighted first; the mouse takes the highlight to "Options".
    EXPECT_TRUE(Orange(At(38, 400, 174))) << "Play";
    EXPECT_TRUE(Blue(At(38, 400, 238))) << "Options";
    EXPECT_TRUE(Orange(At(48, 400, 238))) << "Options";
    EXPECT_TRUE(Blue(At(48, 400, 174))) << "Play";
    // The pad's down goes past the disabled "Credits" to "Quit".
    EXPECT_TRUE(Orange(At(56, 400, 366))) << "Quit";
    EXPECT_TRUE(Blue(At(56, 400, 238))) << "Options";

    // The fade out: the last frame is covered.
    EXPECT_LT(Brightness(At(frames, 400, 366)), 10);
    EXPECT_LT(Brightness(At(frames, borderX, borderY)), 10);
}

}  // namespace
