// The hooks start with every program that links them: a bad value ends the program before it does
// anything else, windowed or not.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testhooks/testhooks.h"
#include "user32/metrics.h"
#include "user32/sdl_backing.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and afterwards puts the hooks back to doing nothing, since their
// settings belong to the whole process and would reach the next test.
class StartUp : public testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        platform::testhooks::Configure("", 0, "");
        fs::remove_all(m_folder);
    }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before its path is handed out.
    fs::path Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_folder / name) << text;
        return m_folder / name;
    }

    // The path is the same for every test in one process, which is why SetUp clears it first.
    const fs::path m_folder = fs::temp_directory_path() / ("testhooks_start_" + std::to_string(::getpid()));
};

// Sets one variable and starts the hooks from the environment, as a program would. The variable
// stays set afterwards, so a test that calls this in its own process has to unset it.
void StartWith(const char* variable, const std::string& value)
{
    ::setenv(variable, value.c_str(), 1);
    platform::testhooks::StartFromEnvironment();
}

TEST_F(StartUp, RefusesABadValueNamingWhatIsWrong)
{
    // Each message is a pattern to be found in the error output, so a part of the text is enough.
    // The script files are written while the table is built. The capture folder case puts a plain
    // file where a parent folder would be needed, and a trailing comma in the last case leaves an
    // empty item, quoted as "".
    const struct {
        const char* variable;
        std::string value;
        const char* message;
    } cases[] = {
        {"OSTREL_CLOSE_AFTER_FRAMES", "0", "must be a frame count above 0, not \"0\""},
        {"OSTREL_CLOSE_AFTER_FRAMES", "4x", "must be a frame count above 0, not \"4x\""},
        // A minus sign would have the largest count wrap round to 1.
        {"OSTREL_CLOSE_AFTER_FRAMES", "-18446744073709551615", "must be a frame count above 0"},
        {"OSTREL_INPUT_SCRIPT", m_folder.string(), "is a folder"},
        {"OSTREL_INPUT_SCRIPT", (m_folder / "missing.txt").string(), "cannot read the input script"},
        {"OSTREL_INPUT_SCRIPT", Write("late.txt", "4 focus\n1 focus\n").string(),
         "input script line 2: frame 1 comes after frame 4"},
        {"OSTREL_CAPTURE_DIR", (Write("file", "") / "frames").string(), "cannot make the capture folder"},
        {"OSTREL_CAPTURE_FRAMES", "3,0", "must list frame numbers above 0 separated by commas, not \"3,0\""},
        {"OSTREL_CAPTURE_FRAMES", "3,,4", "must list frame numbers"},
        {"OSTREL_CAPTURE_FRAMES", "3;4", "must list frame numbers"},
        {"OSTREL_CAPTURE_FRAMES", "-1", "must list frame numbers"},
        {"OSTREL_DISPLAY_SIZE", "640", "must be a width and height above 0 such as 640x360, not \"640\""},
        {"OSTREL_DISPLAY_SIZE", "640x0", "must be a width and height above 0"},
        {"OSTREL_DISPLAY_SIZE", "640x360x2", "must be a width and height above 0"},
        {"OSTREL_DISPLAY_SIZE", "-640x360", "must be a width and height above 0"},
        {"OSTREL_DISPLAY_SIZE", "640x 360", "must be a width and height above 0"},
        {"OSTREL_DISPLAY_SIZE", "640x999999", "must be a width and height above 0"},
        {"OSTREL_RAISE", "KILL@window",
         "must list INT or TERM at video, window, swap-chain, shown or a frame number above 0, such as "
         "INT@window,TERM@30, not \"KILL@window\""},
        {"OSTREL_RAISE", "TERM@later", "OSTREL_RAISE must list INT or TERM"},
        {"OSTREL_RAISE", "INT@0", "not \"INT@0\""},
        {"OSTREL_RAISE", "INT@window,", "not \"\""},
    };
    // Each start runs in a child process, which is expected to exit with status 1. The variable
    // set there is gone with the child, so one case cannot spoil the next.
    for (const auto& c : cases)
        EXPECT_EXIT(StartWith(c.variable, c.value), testing::ExitedWithCode(1), c.message)
            << c.variable << "=" << c.value;
}

TEST_F(StartUp, MakesAMissingCaptureFolderWithItsParents)
{
    const fs::path frames = m_folder / "run" / "frames";
    StartWith("OSTREL_CAPTURE_DIR", frames.string());
    ::unsetenv("OSTREL_CAPTURE_DIR");
    // The settings were taken in at the start, so unsetting the variable does not undo them.
    EXPECT_TRUE(fs::is_directory(frames));
    EXPECT_TRUE(platform::testhooks::CapturesFrames());
}

TEST_F(StartUp, ADisplaySizeIsWhatTheProgramSeesOfTheDisplay)
{
    StartWith("OSTREL_DISPLAY_SIZE", "640x360");
    ::unsetenv("OSTREL_DISPLAY_SIZE");
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 360);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 640);
    // The client area of a full-screen window keeps the whole width but loses the height of its
    // caption.
    EXPECT_LT(GetSystemMetrics(SM_CYFULLSCREEN), 360);
    // Replaces the size reported above, so that later tests in this process do not see 640 x 360.
    platform::user32::ReportDisplaySize(0, 0);
}

TEST_F(StartUp, EveryProgramRefusesABadValueWindowedOrNot)
{
    for (const char* program : {GX_WINDOW_PROGRAM, WAVE_PLAYER}) {
        const fs::path errors = m_folder / "stderr.txt";
        // The variable is set for the child only, and the quotes keep paths with blanks whole.
        // Leak detection is off because a leak report would change both the exit status and the
        // error text compared below.
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 OSTREL_CLOSE_AFTER_FRAMES=none '") +
                                    program + "' 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        // The exit status has a meaning only if the shell ended normally, so this is checked
        // first.
        ASSERT_TRUE(WIFEXITED(status)) << program;
        EXPECT_EQ(WEXITSTATUS(status), 1) << program;
        std::ostringstream text;
        text << std::ifstream(errors).rdbuf();
        // The whole error output is compared, so the program may print nothing else there before
        // it ends.
        EXPECT_EQ(text.str(), "test hooks: OSTREL_CLOSE_AFTER_FRAMES must be a frame count above 0, not \"none\"\n")
            << program;
    }
}

}  // namespace
