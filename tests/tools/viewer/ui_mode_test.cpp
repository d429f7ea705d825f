// The viewer's UI mode run headless on the demo data with scripted input, and what a person sees
// of it in the captured frames: the brackets on the first focus, gone once the mouse moves, a
// click that chooses, the pad that brings the brackets back, and the yes/no box over the screen
// that ends it with a fade.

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

// The 960 x 540 window shows the UI space at 0.75: "Play" is centred at (480, 198), "Options" at
// (480, 246), "Quit" at (480, 342); the box's "yes" at (480, 285) and "no" at (480, 375).
constexpr const char* kScript = R"(1 focus
40 mouse move 480 246
41 mouse move 481 246
42 mouse move 482 246
46 mouse down left 482 246
47 mouse up left 482 246
50 pad 0 2          # down, onto the disabled "Credits"
52 pad 0 0
54 pad 0 2          # and to "Quit"
56 pad 0 0
60 key down enter
61 key up enter
80 key down enter   # "yes"
81 key up enter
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
    static bool Green(const std::array<int, 3>& c) { return c[1] > c[0] + 30 && c[1] > c[2] + 10; }
    // The brackets' bright yellow.
    static bool Bracket(const std::array<int, 3>& c) { return c[0] > 220 && c[1] > 220 && c[2] < 160; }
    static int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }

    fs::path m_dir;
};

TEST_F(UiModeTest, ThePadTheMouseAndTheBoxAsAPersonSeesThem)
{
    // No leak check: the OpenGL driver keeps allocations at exit.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
                                " OSTREL_CLOSE_AFTER_FRAMES=300 OSTREL_INPUT_SCRIPT=" + (m_dir / "input.txt").string() +
                                " " + OSTREL_VIEWER + " --data " + (m_dir / "data").string() + " --ui > " +
                                (m_dir / "output.txt").string() + " 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    std::ifstream in(m_dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(output, "chose \"Options\"\nchose \"Quit\"\nquit\n");

    const auto frames = int(std::distance(fs::directory_iterator(m_dir / "frames"), fs::directory_iterator()));
    // It ended by itself once the fade out had covered the window.
    ASSERT_GT(frames, 82);
    ASSERT_LT(frames, 300);

    // The panel's border fades in.
    const unsigned borderX = 480, borderY = 151;
    EXPECT_LT(Brightness(At(1, borderX, borderY)), 60);
    EXPECT_GT(Brightness(At(38, borderX, borderY)), 3 * Brightness(At(10, borderX, borderY)));

    // The first dialog starts in pad mode: "Play" is focused and framed by the brackets.
    const unsigned playBracketX = 398, playBracketY = 176;
    EXPECT_TRUE(Orange(At(38, 400, 198))) << "Play";
    EXPECT_TRUE(Bracket(At(38, playBracketX, playBracketY)));
    // Three frames of mouse movement switch to the mouse: the brackets leave.
    EXPECT_FALSE(Bracket(At(46, playBracketX, playBracketY)));
    // The pad brings them back, on "Quit" after the disabled "Credits".
    EXPECT_TRUE(Orange(At(58, 400, 342))) << "Quit";
    EXPECT_TRUE(Bracket(At(58, 398, 320)));
    EXPECT_TRUE(Blue(At(58, 400, 198))) << "Play";

    // "Quit" asks in a box over the screen: its frame where there was nothing, its two buttons.
    EXPECT_LT(Brightness(At(58, 220, 420)), 10);
    EXPECT_GT(Brightness(At(70, 220, 420)), 40);
    EXPECT_TRUE(Green(At(70, 420, 285))) << "yes";
    EXPECT_TRUE(Green(At(70, 420, 375))) << "no";
    EXPECT_TRUE(Bracket(At(70, 374, 260))) << "on yes";

    // The fade out: the last frame is covered.
    EXPECT_LT(Brightness(At(frames, 420, 285)), 10);
    EXPECT_LT(Brightness(At(frames, borderX, borderY)), 10);
}

}  // namespace
