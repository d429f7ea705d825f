// The engine's own program run headless: the capture hook's PNG shows the letterbox of a
// 128x128 client at 16:9, and the close hook ends the program through the main window's close.

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/run_program.h"

namespace {

struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(unsigned x, unsigned y) const { return &rgb[(y * width + x) * 3]; }
};

Image ReadPng(const std::string& path)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return out;
    }
    image.format = PNG_FORMAT_RGB;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        return {};
    }
    return out;
}

bool RowIs(const Image& image, unsigned y, unsigned r, unsigned g, unsigned b)
{
    for (unsigned x = 0; x < image.width; ++x) {
        const unsigned char* p = image.At(x, y);
        if (p[0] != r || p[1] != g || p[2] != b) {
            return false;
        }
    }
    return true;
}

// Runs the program headless with the hooks; returns its exit code (-1 when it did not exit).
int RunProgram(const std::filesystem::path& folder, unsigned closeAfter, const std::string& script)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string command =
        "OSTREL_CAPTURE_DIR='" + folder.string() + "' OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(closeAfter);
    if (!script.empty()) {
        const std::filesystem::path file = folder / "input.txt";
        std::FILE* out = std::fopen(file.c_str(), "w");
        std::fputs(script.c_str(), out);
        std::fclose(out);
        command += " OSTREL_INPUT_SCRIPT='" + file.string() + "'";
    }
    // Leaks and races inside the GL driver (not built with the sanitizers) are not the program's.
    command += " ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=ignore_noninstrumented_modules=1 SDL_VIDEODRIVER=offscreen "
               "SDL_AUDIODRIVER=dummy '" GX_WINDOW_PROGRAM "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path CaptureFolder()
{
    return std::filesystem::temp_directory_path() / ("gx_window_capture_" + std::to_string(::getpid()));
}

TEST(HeadlessProgram, CapturedFrameShowsTheLetterboxAndTheCloseHookEndsTheProgram)
{
    const std::filesystem::path folder = CaptureFolder();
    EXPECT_EQ(RunProgram(folder, 4, ""), 0);

    const Image frame = ReadPng((folder / "frame_000004.png").string());
    ASSERT_EQ(frame.width, 128u);
    ASSERT_EQ(frame.height, 128u);
    // 128 / (16/9) = 72 rows of content, 28 black rows above and below.
    for (unsigned y = 0; y < 128; ++y) {
        const bool bar = y < 28 || y >= 100;
        if (bar) {
            EXPECT_TRUE(RowIs(frame, y, 0, 0, 0)) << "row " << y;
        } else {
            EXPECT_TRUE(RowIs(frame, y, 0x33, 0x66, 0xCC)) << "row " << y;
        }
    }
    // Closed after frame 4: the next present latches the close and that frame's end stops.
    EXPECT_FALSE(std::filesystem::exists(folder / "frame_000007.png"));
    std::filesystem::remove_all(folder);
}

TEST(HeadlessProgram, ScriptedAltEnterGoesFullScreenAndTheProgramStillEndsCleanly)
{
    const std::filesystem::path folder = CaptureFolder();
    EXPECT_EQ(RunProgram(folder, 90, "2 focus\n3 key down alt\n3 key down enter\n4 key up enter\n4 key up alt\n"), 0);
    const Image first = ReadPng((folder / "frame_000001.png").string());
    // The keys reach the window thread within a few frames; 87 more is ample.
    const Image last = ReadPng((folder / "frame_000090.png").string());
    EXPECT_EQ(first.width, 128u);
    // Full screen on the desktop's mode: the buffers follow the screen, bars keep 16:9.
    EXPECT_GT(last.width, 128u);
    EXPECT_GT(last.height, 128u);
    if (last.width > 0) {
        const unsigned char* middle = last.At(last.width / 2, last.height / 2);
        EXPECT_EQ(middle[0], 0x33);
        EXPECT_EQ(middle[2], 0xCC);
    }
    std::filesystem::remove_all(folder);
}

// Ctrl-C and `timeout` stop the program as its user's close does: the main window is closed and
// the program ends cleanly.
TEST(HeadlessProgram, InterruptAndTerminateCloseTheWindowAndTheProgramEndsCleanly)
{
    for (int signal : {SIGTERM, SIGINT}) {
        const std::filesystem::path folder = CaptureFolder();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        testsupport::Program program(GX_WINDOW_PROGRAM, {},
                                     {"OSTREL_CAPTURE_DIR=" + folder.string(), "ASAN_OPTIONS=detect_leaks=0",
                                      "TSAN_OPTIONS=ignore_noninstrumented_modules=1"},
                                     folder / "output.txt");
        ASSERT_TRUE(program.Started());
        // Its first frame is on screen: the window and its event pump are running.
        ASSERT_TRUE(testsupport::WaitForFile(folder / "frame_000001.png", std::chrono::seconds(30)));
        program.Signal(signal);
        EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 0) << "signal " << signal;
        std::filesystem::remove_all(folder);
    }
}

struct QuitMoment {
    const char* name;
    const char* raised;  // the test hook's OSTREL_RAISE
    int status;          // as the shell reports it
};

void PrintTo(const QuitMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

class QuitRequestAt : public testing::TestWithParam<QuitMoment> {};

// However early Ctrl-C or SIGTERM comes, the program ends as its user's close ends it (before its
// window has the procedure that ends the program, the request waits for it); a second request
// ends it at once, by its signal. Nothing is left to run on, and nothing reports an error.
TEST_P(QuitRequestAt, EndsTheProgramAsTheCloseDoes)
{
    const testsupport::ProgramResult result = testsupport::RunProgram(
        std::string("OSTREL_RAISE=") + GetParam().raised + " " + testsupport::kProgramSanitizerOptions +
        " TSAN_OPTIONS=ignore_noninstrumented_modules=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "timeout -s KILL 60 '" GX_WINDOW_PROGRAM "'");
    EXPECT_EQ(result.status, GetParam().status) << result.output;
    EXPECT_EQ(result.output, "");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, QuitRequestAt,
    testing::Values(QuitMoment{"WhileVideoStarts", "INT@video", 0},
                    QuitMoment{"BeforeTheWindowHasItsProcedure", "TERM@window", 0},
                    QuitMoment{"AfterTheSwapChain", "INT@swap-chain", 0},
                    QuitMoment{"AsTheWindowIsShown", "TERM@shown", 0}, QuitMoment{"InTheFrameLoop", "INT@3", 0},
                    QuitMoment{"TwiceBeforeTheWindowIsShown", "TERM@video,INT@window", 128 + SIGINT}),
    [](const testing::TestParamInfo<QuitMoment>& info) { return std::string(info.param.name); });

}  // namespace
