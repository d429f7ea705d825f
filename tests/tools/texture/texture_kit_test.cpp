// The .texture writer (header, pixel data, transparency flags, block compression) and the
// texture_convert tool on PNG files made here.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <squish.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "texture/PngReader.h"
#include "texture/TextureWriter.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Makes tightly packed RGBA rows, top to bottom. Red grows with the column and green with the row,
// so swapped axes or shifted rows would change the bytes. The values wrap from column or row 16
// on; at the largest width used here the last column is 15 * 16 = 240.
std::vector<std::uint8_t> Gradient(unsigned width, unsigned height, std::uint8_t alpha)
{
    std::vector<std::uint8_t> rgba;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(x * 16), std::uint8_t(y * 16), 128, alpha});
    return rgba;
}

TEST(TextureWriterTest, HeaderAndPixels)
{
    struct Case {
        TextureFormat format;
        unsigned width, height;
        std::size_t pixelBytes;
    };
    // Uncompressed pixels take 4 bytes, so 8 x 2 gives 64. Block formats store 4 x 4 pixels at a
    // time, in 8 bytes for Bc1 and 16 for Bc2 and Bc3: a 16 x 8 image has 8 blocks, so 64 or 128
    // bytes, and a 4 x 4 image has one.
    const Case cases[] = {
        {TextureFormat::Rgba8, 8, 2, 64},
        {TextureFormat::Bc1, 16, 8, 64},
        {TextureFormat::Bc2, 16, 8, 128},
        {TextureFormat::Bc3, 4, 4, 16},
    };
    for (const Case& c : cases) {
        const auto rgba = Gradient(c.width, c.height, 255);
        const auto file = WriteTexture(rgba.data(), c.width, c.height, c.format);
        // Twelve header bytes come before the pixels. An ASSERT is used because the lines below
        // index into the file.
        ASSERT_EQ(file.size(), 12 + c.pixelBytes);
        EXPECT_EQ(file[5], std::uint8_t(c.format));
        // Width and height are stored as powers of two: 16 is kept as 4, since 1 << 4 is 16. This
        // is why other sizes can't be written.
        EXPECT_EQ(1u << file[6], c.width);
        EXPECT_EQ(1u << file[7], c.height);
        // Byte 9 holds the transparency flags, which are 0 for an opaque image.
        EXPECT_EQ(file[9], 0);
    }
    const auto rgba = Gradient(8, 2, 255);
    const auto file = WriteTexture(rgba.data(), 8, 2, TextureFormat::Rgba8);
    // Uncompressed pixels must follow the header unchanged, in the same channel and row order.
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), file.begin() + 12));
}

TEST(TextureWriterTest, CompressedBlocksDecodeToTheImage)
{
    std::vector<std::uint8_t> rgba(8 * 8 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // i / 4 is the pixel number and the remainder by 8 its column, so the left half is red and
        // the right half blue. Each 4 x 4 block then has a single colour, and pure red and blue
        // lose nothing in Bc1's 5:6:5 colours, so the decoded image can be compared exactly.
        const bool red = (i / 4) % 8 < 4;
        rgba[i] = red ? 255 : 0;
        rgba[i + 2] = red ? 0 : 255;
        rgba[i + 3] = 255;
    }
    const auto file = WriteTexture(rgba.data(), 8, 8, TextureFormat::Bc1);
    std::vector<std::uint8_t> decoded(rgba.size());
    squish::DecompressImage(decoded.data(), 8, 8, file.data() + 12, squish::kDxt1);
    EXPECT_EQ(decoded, rgba);
}

// Bit 1 (blended) for every image with a pixel below full alpha, pixels of alpha 0 alone
// included: drawn without blending, those would show. A cut-out is made only when asked for.
TEST(TextureWriterTest, TransparencyFlags)
{
    struct Case {
        std::vector<std::uint8_t> alphas;
        std::uint8_t blend;
        std::uint8_t cutOut;
    };
    // The alphas are followed by the flags for blending and for a cut-out. One pixel at 254
    // already counts as transparent in both. An opaque image gives 0 even when a cut-out is asked
    // for.
    const Case cases[] = {
        {{255}, 0, 0}, {{0}, 3, 1}, {{255, 0}, 3, 1}, {{255, 254}, 3, 1}, {{0, 100}, 3, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba = Gradient(4, 4, 255);
        // A step of 20 bytes is five pixels, which on a width of 4 moves one down and one right:
        // the first alpha goes to pixel (0, 0), the second to (1, 1). The + 3 picks the alpha
        // byte, and the other pixels stay opaque.
        for (std::size_t i = 0; i < c.alphas.size(); ++i)
            rgba[i * 20 + 3] = c.alphas[i];
        EXPECT_EQ(TransparencyFlags(rgba.data(), 4, 4), c.blend) << testing::PrintToString(c.alphas);
        EXPECT_EQ(TransparencyFlags(rgba.data(), 4, 4, AlphaUse::CutOut), c.cutOut) << testing::PrintToString(c.alphas);
        // The flags in the written file must agree with those TransparencyFlags works out on its
        // own.
        EXPECT_EQ(WriteTexture(rgba.data(), 4, 4, TextureFormat::Bc3)[9], c.blend);
        EXPECT_EQ(WriteTexture(rgba.data(), 4, 4, TextureFormat::Bc3, AlphaUse::CutOut)[9], c.cutOut);
    }
}

TEST(TextureWriterTest, Refusals)
{
    const std::vector<std::uint8_t> rgba = Gradient(4, 4, 255);
    // A full-sized buffer for the 4096 x 4 image. That width is a power of two, so it is refused
    // for being too large and not for its shape.
    const std::vector<std::uint8_t> big(4096 * 4 * 4);
    EXPECT_THROW(WriteTexture(big.data(), 4096, 4, TextureFormat::Rgba8), std::invalid_argument);
    EXPECT_THROW(WriteTexture(rgba.data(), 3, 4, TextureFormat::Rgba8), std::invalid_argument);
    // A 2 x 2 image is smaller than one compressed block. The same pixels are accepted
    // uncompressed on the next line, so the block format is what makes the difference.
    EXPECT_THROW(WriteTexture(rgba.data(), 2, 2, TextureFormat::Bc1), std::invalid_argument);
    EXPECT_NO_THROW(WriteTexture(rgba.data(), 2, 2, TextureFormat::Rgba8));
    EXPECT_EQ(ParseTextureFormat("bc2"), TextureFormat::Bc2);
    EXPECT_THROW(ParseTextureFormat("dxt1"), std::invalid_argument);
}

// Runs the converter on PNG files made in a folder of the test's own and reads back what it wrote.
class ConvertTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("texture_kit_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The row stride of 0 means tightly packed rows. A failed ASSERT here leaves only this helper,
    // and the test that called it goes on.
    void WritePng(const fs::path& path, const std::vector<std::uint8_t>& rgba, unsigned width, unsigned height)
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = PNG_FORMAT_RGBA;
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
    }

    // The tool's exit status and what it printed.
    std::pair<int, std::string> Run(const std::string& arguments)
    {
        const std::string command = std::string(OSTREL_TEXTURE_CONVERT) + " " + arguments + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        const int status = ::pclose(pipe);
        return {WEXITSTATUS(status), output};
    }

    std::vector<std::uint8_t> Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
};

TEST_F(ConvertTest, PngBecomesTheWritersFile)
{
    // An alpha of 200 makes the picture blended, so both the alpha channel and the flags have to
    // come through the PNG.
    const auto rgba = Gradient(16, 8, 200);
    WritePng(m_dir / "in.png", rgba, 16, 8);
    // Checks the PNG reader by itself first, so that a difference in the files below can be put
    // down to the tool or the writer.
    EXPECT_EQ(ReadPng((m_dir / "in.png").string()).pixels, rgba);
    // Without --format the tool writes Rgba8. The comparison covers the complete file, header
    // included.
    EXPECT_EQ(Run((m_dir / "in.png").string() + " " + (m_dir / "a.texture").string()).first, 0);
    EXPECT_EQ(Read(m_dir / "a.texture"), WriteTexture(rgba.data(), 16, 8, TextureFormat::Rgba8));
    EXPECT_EQ(Run("--format bc3 " + (m_dir / "in.png").string() + " " + (m_dir / "b.texture").string()).first, 0);
    EXPECT_EQ(Read(m_dir / "b.texture"), WriteTexture(rgba.data(), 16, 8, TextureFormat::Bc3));
}

TEST_F(ConvertTest, TransparentPixelsAreBlendedUnlessACutOutIsAskedFor)
{
    auto rgba = Gradient(4, 4, 255);
    // Clears the alpha of the first pixel only, leaving one hole in an opaque picture.
    rgba[3] = 0;
    WritePng(m_dir / "hole.png", rgba, 4, 4);
    // The trailing space lets each command append its output path directly.
    const std::string input = (m_dir / "hole.png").string() + " ";
    ASSERT_EQ(Run(input + (m_dir / "blend.texture").string()).first, 0);
    EXPECT_EQ(Read(m_dir / "blend.texture")[9], 3);
    ASSERT_EQ(Run("--cut-out " + input + (m_dir / "cut.texture").string()).first, 0);
    EXPECT_EQ(Read(m_dir / "cut.texture")[9], 1);
    // The option must reach the writer, and the flags are the only thing checked that tells it
    // from a blended file, so the whole file is compared too.
    EXPECT_EQ(Read(m_dir / "cut.texture"), WriteTexture(rgba.data(), 4, 4, TextureFormat::Rgba8, AlphaUse::CutOut));
}

TEST_F(ConvertTest, RefusalsSayWhy)
{
    // The width of 6 is not a power of two, while the height of 4 is, so the width alone causes
    // the refusal.
    WritePng(m_dir / "odd.png", Gradient(6, 4, 255), 6, 4);
    std::ofstream(m_dir / "text.png") << "not a png";
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    // Status 1 is for a picture that can't be read or converted, status 2 for a bad command line.
    // The bc7 case also names the odd picture, yet expects the format message, so the options are
    // checked before the picture is converted.
    const Case cases[] = {
        {(m_dir / "odd.png").string() + " " + (m_dir / "o.texture").string(), 1, "powers of two"},
        {(m_dir / "text.png").string() + " " + (m_dir / "t.texture").string(), 1,
         "texture_convert: cannot read \"" + (m_dir / "text.png").string() + "\": Not a PNG file\n"},
        {"--format bc7 " + (m_dir / "odd.png").string() + " x.texture", 2, "unknown texture format \"bc7\""},
        {(m_dir / "odd.png").string() + " x.texture --format", 2, "--format needs a value"},
        {"--cutout " + (m_dir / "odd.png").string() + " x.texture", 2, "unknown option \"--cutout\""},
        {"only-one-argument", 2, "usage: texture_convert"},
    };
    for (const Case& c : cases) {
        const auto [status, output] = Run(c.arguments);
        EXPECT_EQ(status, c.status) << c.arguments;
        EXPECT_THAT(output, testing::HasSubstr(c.says)) << c.arguments;
    }
    // A picture refused for its size must not leave an output file behind.
    EXPECT_FALSE(fs::exists(m_dir / "o.texture"));
}

}  // namespace
}  // namespace tools
