// The picture tools from the command line: the converter packs PNG pictures, the lister prints
// what the engine's reader finds and refuses what it refuses; and the demo pictures load.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Gfx/Image/PictureFile.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, removed with all its files afterwards, and helpers to make
// PNG input and read back what the tools wrote.
class PictureKitTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("picture_kit_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // An RGBA PNG of one colour.
    std::string Png(const std::string& name, unsigned width, unsigned height)
    {
        png_image image = {};
        // libpng's simplified API needs a zeroed png_image with its version set before the write
        // call.
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = PNG_FORMAT_RGBA;
        // Every byte is 200, alpha included, so the picture is partly transparent throughout.
        const std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, 200);
        const std::string path = (m_dir / name).string();
        // The row stride of 0 tells libpng that the rows are tightly packed. The check is an
        // EXPECT because an ASSERT returns without a value and so can't stand in a method that
        // returns a string.
        EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
        return path;
    }

    // A file that can't be opened gives an empty vector and no error, so the tests check the
    // status of the tool that writes it first.
    static std::vector<std::uint8_t> Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path m_dir;
};

TEST_F(PictureKitTest, ConvertsAndLists)
{
    // The first picture is wider than one atlas piece, to force a split; the second fits in one.
    const std::string a = Png("a.png", 300, 20), b = Png("b.png", 10, 10);
    const std::string image = (m_dir / "a.image").string(), anim = (m_dir / "x.anim").string();
    // The origin is given from one edge and listed from the opposite one: 5 on a picture 20 pixels
    // high comes back as 20 - 5 = 15, while the x of 4 is unchanged.
    auto result =
        testsupport::RunProgram(std::string(PICTURE_CONVERT) + " image --origin 4 5 --format bc1 " + a + " " + image);
    ASSERT_EQ(result.status, 0) << result.output;
    result = testsupport::RunProgram(std::string(PICTURE_LIST) + " " + image);
    ASSERT_EQ(result.status, 0) << result.output;
    // 300 pixels wide in tiles of 254 (a 256 piece less the border): two quads.
    EXPECT_NE(result.output.find("image, origin 4 15"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("300 x 20, 2 quads"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("bc1"), std::string::npos) << result.output;

    // Four frames use two PNGs, and a repeated PNG is stored once. Pictures are numbered by first
    // use, so b is 0 and a is 1. The end of a frame range is exclusive: idle holds frames 0 and 1,
    // walk holds 2 and 3. Frame 2 is a with origin 1 2, listed as 1 and 20 - 2 = 18.
    result = testsupport::RunProgram(std::string(PICTURE_CONVERT) + " anim " + anim + " --sequence idle " + b + " " +
                                     b + " --sequence walk --origin 1 2 " + a + " " + b);
    ASSERT_EQ(result.status, 0) << result.output;
    result = testsupport::RunProgram(std::string(PICTURE_LIST) + " " + anim);
    ASSERT_EQ(result.status, 0) << result.output;
    for (const char* line :
         {"2 sequences, 4 frames, 2 pictures", "sequence 1 \"walk\": frames 2 to 4", "frame 2: picture 1, origin 1 18"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;

    // Without the directory the sequences have no names, and the table still holds two.
    std::vector<std::uint8_t> bytes = Read(anim);
    // Clears the four bytes at offset 8 and leaves the rest of the file as it was, so the frame
    // ranges must still list the same with empty names.
    std::fill_n(bytes.begin() + 8, 4, 0);
    std::ofstream(anim, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    result = testsupport::RunProgram(std::string(PICTURE_LIST) + " " + anim);
    ASSERT_EQ(result.status, 0) << result.output;
    for (const char* line : {"2 sequences, 4 frames, 2 pictures", "sequence 1 \"\": frames 2 to 4"})
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
}

TEST_F(PictureKitTest, ListerRefusesWhatTheReaderRefuses)
{
    const std::string image = (m_dir / "a.image").string();
    ASSERT_EQ(
        testsupport::RunProgram(std::string(PICTURE_CONVERT) + " image " + Png("a.png", 8, 8) + " " + image).status, 0);
    std::vector<std::uint8_t> bytes = Read(image);
    // One missing byte is enough: the file ends in the pixels of an atlas piece, and the message
    // has to name them.
    bytes.resize(bytes.size() - 1);
    std::ofstream(image, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto result = testsupport::RunProgram(std::string(PICTURE_LIST) + " " + image);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("atlas piece pixels"), std::string::npos) << result.output;
    // With no --sequence on the command line the converter ends with 2, where the lister ended
    // with 1 for a file it could not read.
    EXPECT_EQ(testsupport::RunProgram(std::string(PICTURE_CONVERT) + " anim " + image + " " + image).status, 2);
}

TEST_F(PictureKitTest, ConverterRefusesOriginsThatAreNotWholeNumbersInRange)
{
    const std::string png = Png("a.png", 8, 8), image = (m_dir / "a.image").string();
    // Each pair has one bad coordinate: a fraction, a value one past the limit of 65535, and two
    // in exponent form that are too large for a 32-bit integer. Each one must get the range
    // message.
    for (const char* origin : {"1.5 0", "0 65536", "0 3e9", "-1e10 0"}) {
        const auto result = testsupport::RunProgram(std::string(PICTURE_CONVERT) + " image --origin " + origin + " " +
                                                    png + " " + image);
        EXPECT_EQ(result.status, 2) << origin;
        EXPECT_NE(result.output.find("--origin needs a whole number from -65535 to 65535"), std::string::npos)
            << result.output;
    }
    // The four runs name the same output file, so its absence shows that the origin is checked
    // before anything is written.
    EXPECT_FALSE(fs::exists(image));
}

TEST_F(PictureKitTest, DemoPicturesLoad)
{
    // The demo program writes its pictures into the test folder. An ASSERT stops the test here if
    // it fails, since the reads below depend on those files.
    ASSERT_EQ(testsupport::RunProgram(std::string(DEMO_DATA) + " " + m_dir.string()).status, 0);
    for (const char* name : {"coin.image", "pc_cursor.image"}) {
        const auto bytes = Read(m_dir / name);
        EXPECT_NO_THROW(Ostrel::ReadImageFile(Ostrel::PictureBytes(bytes.data(), bytes.size(), name))) << name;
    }
    const auto bytes = Read(m_dir / "loading.anim");
    const Ostrel::AnimRecord anim = Ostrel::ReadAnimFile(Ostrel::PictureBytes(bytes.data(), bytes.size(), "loading"));
    EXPECT_GE(anim.frameCount, 8u);
    EXPECT_EQ(anim.sequenceCount, 1u);
}

}  // namespace
