// The viewer's image and anim mode run headless: captured frames show the image, and an anim's
// frames follow each other.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture/PictureWriter.h"
#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

// A test writes a picture file straight into m_dir, and Run shows it for a given number of frames,
// waiting until the viewer has ended. CentreOf then reads one pixel of a captured frame, while the
// failure test reads output.txt instead. A frame can be read only if Run was given at least that
// many frames, and only before TearDown removes the folder.
class PictureModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("picture_mode_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "frames");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int Run(const std::string& file, int frames)
    {
        // No leak check: the OpenGL driver keeps allocations at exit.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 OSTREL_CAPTURE_DIR=" + (m_dir / "frames").string() +
                                    " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(frames) + " " + OSTREL_VIEWER + " " +
                                    (m_dir / file).string() + " > " + (m_dir / "output.txt").string() + " 2>&1";
        // The exit code has to be unpacked from the wait status that std::system returns.
        return WEXITSTATUS(std::system(command.c_str()));
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The colour at the middle of the picture room (16 pixels below the window's centre).
    std::array<int, 3> CentreOf(int frame) const
    {
        // The number is padded to six digits, so frame 6 is read from frame_000006.png.
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        const tools::RgbaImage image = tools::ReadPng((m_dir / "frames" / name).string());
        // In a 960 x 540 frame this is column 480 of row 270 + 16 = 286.
        const std::uint8_t* p = &image.pixels[(std::size_t(image.height / 2 + 16) * image.width + image.width / 2) * 4];
        return {p[0], p[1], p[2]};
    }

    static tools::RgbaImage Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // The pixel list starts empty and grows by four bytes for each of the 256 pixels, to 1024
        // bytes, with alpha fully opaque.
        tools::RgbaImage image{16, 16, {}};
        for (int i = 0; i < 16 * 16; ++i)
            image.pixels.insert(image.pixels.end(), {r, g, b, 255});
        return image;
    }

    fs::path m_dir;
};

TEST_F(PictureModeTest, ShowsAnImage)
{
    Write("red.image", tools::WriteImage(Solid(220, 30, 40), {3, 5}));
    ASSERT_EQ(Run("red.image", 2), 0);
    // The comparison is exact, so the colour has to reach the screen without blending, filtering
    // or a swap of channels changing it.
    EXPECT_EQ(CentreOf(2), (std::array<int, 3>{220, 30, 40}));
}

TEST_F(PictureModeTest, PlaysAnAnimsFrames)
{
    // 12 pictures a second at 60 frames: five frames a picture.
    Write("lights.anim", tools::WriteAnim({Solid(255, 0, 0), Solid(0, 255, 0)}, {{"go", {{0, {8, 8}}, {1, {8, 8}}}}}));
    // Frames 1 to 5 belong to the red picture, so frame 6 is the first green one and the fewest
    // frames that show the change.
    ASSERT_EQ(Run("lights.anim", 6), 0);
    EXPECT_EQ(CentreOf(1), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(CentreOf(6), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(PictureModeTest, ABadFileEndsWithTheLoadersMessage)
{
    std::vector<std::uint8_t> bytes = tools::WriteImage(Solid(1, 2, 3), {0, 0});
    // Only the first 30 bytes of a valid file are kept, so the file opens but ends too early.
    bytes.resize(30);
    Write("short.image", bytes);
    EXPECT_EQ(Run("short.image", 2), 1);
    std::ifstream in(m_dir / "output.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), {});
    // The colon after the name ties the match to a message about this file, and the whole output
    // is printed if it is absent.
    EXPECT_NE(output.find("short.image: "), std::string::npos) << output;
}

}  // namespace
