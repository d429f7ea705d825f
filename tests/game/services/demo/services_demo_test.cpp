// The game services in a program on the engine, run headless: captured frames show the loading
// animation, the cursor and the developer message page; scripted keys and pad presses drive it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture/PictureWriter.h"
#include "support/run_program.h"
#include "text_sheet/TextSheetWriter.h"
#include "texture/PngReader.h"
#include "volume/VolumeWriter.h"
#include "wave/WaveWriter.h"

namespace {

namespace fs = std::filesystem;
using colour = std::array<int, 3>;

const colour red{255, 0, 0};
const colour green{0, 255, 0};
const colour blue{0, 0, 255};
const colour magenta{255, 0, 255};
const colour yellow{255, 255, 0};
const colour cyan{0, 255, 255};
const colour white{255, 255, 255};
const colour note_page{0, 127, 0};

tools::RgbaImage solid(unsigned side, const colour& c)
{
    tools::RgbaImage image{side, side, {}};
    for (unsigned i = 0; i < side * side; ++i)
        image.pixels.insert(image.pixels.end(), {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]), 255});
    return image;
}

std::vector<std::uint8_t> text_sheet(const std::string& table)
{
    std::istringstream in(table);
    return tools::WriteTextSheet(tools::ReadTabSeparated(in));
}

std::vector<std::uint8_t> wave()
{
    wavekit::WaveWriter writer(1, 22050);
    writer.AddAdpcm(std::vector<std::int16_t>(22050, 800));
    return writer.Build();
}

class ServicesDemo : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("services_demo_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
        // Red, green and blue, each centred on the window's centre.
        write("loading.anim", tools::WriteAnim({solid(32, red), solid(32, green), solid(32, blue)},
                                               {{"spin", {{0, {16, 16}}, {1, {16, 16}}, {2, {16, 16}}}}}));
        write("pc_cursor.image", tools::WriteImage(solid(12, magenta), {0, 0}));
        write("Talvenor.text", text_sheet("key\tEnglish\ndemo_keys\tSpace: sound  M: music  Escape: on\n"));
        write("pc.text", text_sheet("key\tEnglish\ndemo_note\tPress a pad button\n"));
        tools::VolumeWriter volume;
        for (const char* name : {"DemoMusic.wave", "OtherMusic.wave", "coin.wave"})
            volume.Add(name, wave());
        write("demo.vol", tools::LooseVolume(volume.Image()));
    }

    void TearDown() override { fs::remove_all(m_dir); }

    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(m_dir / "data" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Runs the program until it ends, or its window is closed after `guard` frames.
    testsupport::ProgramResult run(const std::string& arguments, int guard, const std::string& script = "")
    {
        std::string environment =
            "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy OSTREL_RESOURCE_PATH=" + (m_dir / "data").string() +
            " OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
            " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(guard);
        if (!script.empty()) {
            std::ofstream(m_dir / "script.txt") << script;
            environment += " OSTREL_INPUT_SCRIPT=" + (m_dir / "script.txt").string();
        }
        return testsupport::RunProgram(environment + " " + SERVICES_DEMO + " " + arguments);
    }

    int frames() const
    {
        return static_cast<int>(std::distance(fs::directory_iterator(m_dir / "frames"), fs::directory_iterator()));
    }

    // The colour of a pixel counted from the top left of a captured frame.
    colour pixel(int frame, int x, int y) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        const tools::RgbaImage image = tools::ReadPng((m_dir / "frames" / name).string());
        const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    void write_six_frame_anim() const
    {
        write(
            "other.anim",
            tools::WriteAnim(
                {solid(32, yellow), solid(32, cyan), solid(32, white), solid(32, red), solid(32, green),
                 solid(32, blue)},
                {{"six", {{0, {16, 16}}, {1, {16, 16}}, {2, {16, 16}}, {3, {16, 16}}, {4, {16, 16}}, {5, {16, 16}}}}}));
    }

    colour centre(int frame) const { return pixel(frame, 160, 90); }

    std::vector<colour> centres(int count) const
    {
        std::vector<colour> out;
        for (int frame = 1; frame <= count; ++frame)
            out.push_back(centre(frame));
        return out;
    }

    fs::path m_dir;
};

TEST_F(ServicesDemo, BlockingLoadingScreenShowsEachAnimationFrameForFourDisplayFrames)
{
    const auto result = run("wait 6", 100);
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(frames(), 12);
    EXPECT_EQ(centres(12),
              (std::vector<colour>{red, red, red, red, green, green, green, green, blue, blue, blue, blue}));
}

TEST_F(ServicesDemo, SteppingLoadingScreenAdvancesOneAnimationFramePerCall)
{
    const auto result = run("step 4", 100);
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(frames(), 8);
    EXPECT_EQ(centres(8), (std::vector<colour>{green, green, blue, blue, red, red, green, green}));
}

TEST_F(ServicesDemo, SteppingCycleIsSetByTheFirstAnimation)
{
    // Six frames, of which a cycle of three (that of "loading.anim") reaches only the first three.
    write("other.anim",
          tools::WriteAnim(
              {solid(32, yellow), solid(32, cyan), solid(32, white), solid(32, red), solid(32, green), solid(32, blue)},
              {{"six", {{0, {16, 16}}, {1, {16, 16}}, {2, {16, 16}}, {3, {16, 16}}, {4, {16, 16}}, {5, {16, 16}}}}}));
    const auto result = run("step-other 5", 100);
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(frames(), 10);
    EXPECT_EQ(centres(10), (std::vector<colour>{green, green, white, white, yellow, yellow, cyan, cyan, white, white}));
}

TEST_F(ServicesDemo, BlockingFormTakesTheCounterIntoItsOwnCycle)
{
    // Five steps through a six-frame cycle leave the counter at 10, past the end of the three
    // frames of "loading.anim": the blocking form goes on at 10 modulo 6, its third frame.
    write_six_frame_anim();
    const auto result = run("step-then-wait 5 2", 100);
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(frames(), 14);
    const std::vector<colour> all = centres(14);
    EXPECT_EQ(std::vector<colour>(all.begin() + 10, all.end()), (std::vector<colour>{blue, blue, blue, blue}));
}

TEST_F(ServicesDemo, LoadingScreenWithoutFramesStillRunsItsFrames)
{
    struct setup {
        const char* name;
        bool empty_sequence;
    };
    for (const setup& s : {setup{"no loading.anim", false}, setup{"an empty sequence", true}}) {
        SCOPED_TRACE(s.name);
        fs::remove(m_dir / "data" / "loading.anim");
        fs::remove_all(m_dir / "frames");
        if (s.empty_sequence)
            write("loading.anim", tools::WriteAnim({solid(32, red)}, {{"none", {}}}));
        const auto result = run("wait 2", 100);
        ASSERT_EQ(result.status, 0) << result.output;
        ASSERT_EQ(frames(), 4);
        EXPECT_EQ(centres(4), std::vector<colour>(4, (colour{0, 0, 0})));
    }
}

TEST_F(ServicesDemo, LoadsPlaysAndShowsANoteUntilAFreshPadPress)
{
    // Keys and buttons stay down for ten frames, so that the window's thread has passed them on
    // by the game's next frame however busy the machine is.
    const int guard = 600;
    const auto result = run("demo", guard,
                            "1 focus\n"
                            "5 mouse move 200 60\n"
                            "80 key down space\n"
                            "90 key up space\n"
                            "100 key down m\n"
                            "110 key up m\n"
                            "120 pad 0 2000\n"  // held from before the page opens
                            "130 key down escape\n"
                            "140 key up escape\n"
                            "160 pad 0 0\n"
                            "165 key down enter\n"  // neither keys nor the mouse end the page
                            "170 key up enter\n"
                            "172 mouse down left 100 100\n"
                            "175 mouse up left 100 100\n"
                            "190 pad 0 2000\n");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("loaded demo.vol\n"
                                 "sound coin.wave played, again in the same frame refused\n"
                                 "music OtherMusic\n"
                                 "note page\n"
                                 "note page closed\n"
                                 "done\n"),
              std::string::npos)
        << result.output;

    // The animation moved while the volume loaded.
    const std::vector<colour> loading = centres(16);
    EXPECT_NE(std::find(loading.begin(), loading.end(), green), loading.end());
    EXPECT_NE(std::find(loading.begin(), loading.end(), blue), loading.end());
    // The cursor at the mouse while the keys are read; none on the page.
    EXPECT_EQ(pixel(95, 205, 65), magenta);
    EXPECT_EQ(pixel(185, 5, 5), note_page) << "the held button did not close the page";
    EXPECT_EQ(pixel(185, 205, 65), note_page);
    // Ended by the fresh press, not by the window's closing.
    EXPECT_GE(frames(), 190);
    EXPECT_LT(frames(), guard);
}

TEST_F(ServicesDemo, ErrorPageEndsTheRunWhenAPadButtonIsPressed)
{
    const auto result = run("error", 400, "1 focus\n20 pad 0 2000\n30 pad 0 0\n");
    EXPECT_EQ(result.output.find("done"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Error: std::exception"), std::string::npos) << result.output;
    EXPECT_EQ(pixel(10, 5, 5), (colour{127, 0, 0}));
    EXPECT_GE(frames(), 20);
    EXPECT_LT(frames(), 400);
}

}  // namespace
