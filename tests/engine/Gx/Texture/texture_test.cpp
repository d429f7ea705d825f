// Texture files: header checks, the shared cache and its lifetime under racing releases, and
// Direct3D failures, over the recording backend with files made by the texture writer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Gx/Context/GlobalContext.h"
#include "Gx/Texture/Texture.h"
#include "Gx/Texture/TextureFile.h"
#include "Win/DataFile/Manager.h"
#include "d3d11/recording.h"
#include "support/error_text.h"
#include "texture/TextureWriter.h"

namespace Ostrel {
namespace {

namespace fs = std::filesystem;

using testsupport::ErrorOf;

// Builds a 12-byte header followed by zeroed pixels. Sides are stored as powers of two, so a width
// byte of 8 means 256 pixels; the header bytes not set here stay zero.
std::vector<std::uint8_t> Header(std::uint8_t format, std::uint8_t widthLog2, std::uint8_t heightLog2,
                                 std::size_t pixelBytes)
{
    std::vector<std::uint8_t> file(12 + pixelBytes);
    file[5] = format;
    file[6] = widthLog2;
    file[7] = heightLog2;
    return file;
}

TEST(TextureFileTest, HeaderGivesSizeAndPitch)
{
    // BC1 packs 4 x 4 pixels into 8 bytes. A width of 256 makes 64 blocks, or 512 bytes a row, and
    // a height of 128 makes 32 rows of blocks.
    const auto bc1 = Header(1, 8, 7, 512 * 32);
    const TextureFileHeader header = ReadTextureFileHeader(bc1.data(), bc1.size(), "a.texture");
    EXPECT_EQ(header.format->format, DXGI_FORMAT_BC1_UNORM);
    EXPECT_EQ(header.width, 256u);
    EXPECT_EQ(header.height, 128u);
    EXPECT_EQ(header.pitch, 512u);
    EXPECT_EQ(header.format->PitchRows(header.height), 32u);
    EXPECT_EQ(header.pixels, bc1.data() + 12);

    const std::uint32_t pitches[4] = {16 * 4, 16 * 2, 16 * 4, 16 * 4};
    for (std::uint8_t format = 0; format < 4; ++format) {
        // The pixel bytes are sized for four bytes a pixel. Format 1 needs far fewer, so this also
        // shows that a file longer than its pixels is accepted.
        const auto file = Header(format, 4, 4, 16 * 16 * 4);
        EXPECT_EQ(ReadTextureFileHeader(file.data(), file.size(), "f").pitch, pitches[format]);
    }
}

TEST(TextureFileTest, BadHeadersAreRefusedByName)
{
    struct Case {
        std::vector<std::uint8_t> file;
        const char* error;
    };
    // Each file breaks one rule and passes the checks before it. The 2^12 x 2^0 file, for one,
    // carries its full 4096 * 4 = 16384 bytes, so only its side is at fault. The last two are one
    // byte short: 12 + 63 = 75 where 12 + 64 = 76 are needed.
    const Case cases[] = {
        {std::vector<std::uint8_t>(11), "Texture file \"t.texture\" is too short for its header (11 bytes)"},
        {Header(4, 2, 2, 64), "Texture file \"t.texture\" has unknown pixel format 4"},
        {Header(0, 12, 0, 16384), "Texture file \"t.texture\" has size 2^12 x 2^0; the largest side is 2048"},
        {Header(1, 4, 1, 64), "Texture file \"t.texture\" is compressed but only 16 x 2 pixels; blocks need 4 x 4"},
        {Header(0, 2, 2, 63), "Texture file \"t.texture\" holds 75 bytes where its 4 x 4 pixels need 76"},
        {Header(3, 3, 3, 63), "Texture file \"t.texture\" holds 75 bytes where its 8 x 8 pixels need 76"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { ReadTextureFileHeader(c.file.data(), c.file.size(), "t.texture"); }), c.error);
}

// Gives each test a recording backend and a data directory of its own. A test must let go of its
// textures and files before its body ends, because TearDown checks that none are left.
class TextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's files.
        m_data = fs::temp_directory_path() / ("texture_test_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
        platform::d3d11::InstallBackend(recorder);
        context = Gx::GlobalContext::MakeRefDefault();
    }
    void TearDown() override
    {
        // The context goes before the backend it was made on, and the leak checks come in between.
        context.reset();
        EXPECT_EQ(GetLiveTextureCount(), 0u);
        EXPECT_FALSE(DataFile::Manager::TryGet()) << "a data file was left open";
        platform::d3d11::InstallBackend(nullptr);
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete before a lookup reads it.
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void WriteRgba(const std::string& name, unsigned size, std::uint8_t alpha)
    {
        std::vector<std::uint8_t> pixels(size * size * 4, 200);
        // Starts at byte 3 and steps by 4, so only alpha changes and the colour bytes stay at 200.
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = alpha;
        Write(name, tools::WriteTexture(pixels.data(), size, size, tools::TextureFormat::Rgba8));
    }

    std::vector<std::string> Created() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : recorder->Log())
            if (line.starts_with("Texture2D") || line.starts_with("ShaderResourceView"))
                lines.push_back(line);
        return lines;
    }

    fs::path m_data;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::GlobalContext> context;
};

TEST_F(TextureTest, OneTexturePerFileWhileHeld)
{
    WriteRgba("a.texture", 8, 255);
    WriteRgba("b.texture", 8, 255);
    {
        auto first = GetTextureByName("a.texture");
        auto second = GetTextureByName("a.texture");
        auto other = GetTextureByName("b.texture");
        EXPECT_EQ(first.Get(), second.Get());
        EXPECT_EQ(first->referenceCount, 2);
        EXPECT_NE(first.Get(), other.Get());
        EXPECT_EQ(GetLiveTextureCount(), 2u);
        EXPECT_EQ(first->GetWidth(), 8);
        EXPECT_FLOAT_EQ(first->GetHeightF(), 8.0f);
        EXPECT_EQ(first->GetTextureSlice(), 0u);
        // Three lookups create two textures and two views: the second lookup of the same file
        // reaches the device for nothing.
        EXPECT_THAT(Created(), testing::ElementsAre("Texture2D#2 {8x8, format 28, usage 1, bind 0x8}",
                                                    "ShaderResourceView#3 of Texture2D#2",
                                                    "Texture2D#4 {8x8, format 28, usage 1, bind 0x8}",
                                                    "ShaderResourceView#5 of Texture2D#4"));
        // Dropping one of two references leaves the first texture alive, while the other file's
        // texture loses its only one, so the live count falls from 2 to 1.
        second.Reset();
        other.Reset();
        EXPECT_EQ(GetLiveTextureCount(), 1u);
    }
    // Released and made again: a new texture of the same file.
    auto again = GetTextureByName("a.texture");
    EXPECT_EQ(again->referenceCount, 1);
}

TEST_F(TextureTest, TransparencyFlags)
{
    struct Case {
        std::uint8_t flags;
        bool opaque;
        bool translucent;
    };
    // Bit 1 makes a texture translucent whatever bit 0 says. Bit 0 alone makes it neither opaque
    // nor translucent, and no bits at all make it opaque.
    for (const Case c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}, Case{3, false, true}}) {
        auto file = Header(0, 1, 1, 16);
        file[9] = c.flags;
        // The same name is rewritten in each pass. That works because the texture is released at
        // the end of the pass, so the next lookup reads the file afresh.
        Write("flags.texture", file);
        auto texture = GetTextureByName("flags.texture");
        EXPECT_EQ(texture->IsOpaque(), c.opaque) << int(c.flags);
        EXPECT_EQ(texture->IsTranslucent(), c.translucent) << int(c.flags);
    }
}

TEST_F(TextureTest, FailuresCacheNothing)
{
    EXPECT_THAT(ErrorOf([] { GetTextureByName("missing.texture"); }),
                testing::HasSubstr("missing.texture\" - The system cannot find the file specified."));

    Write("bad.texture", Header(7, 2, 2, 64));
    EXPECT_EQ(ErrorOf([] { GetTextureByName("bad.texture"); }),
              "Texture file \"bad.texture\" has unknown pixel format 7");

    WriteRgba("good.texture", 4, 255);
    // Fails the first step of creation, and the next injection fails the second, when the texture
    // already exists and has to be released again.
    recorder->FailNext("CreateTexture2D", E_OUTOFMEMORY);
    EXPECT_THAT(ErrorOf([] { GetTextureByName("good.texture"); }),
                testing::StartsWith("Texture : ID3D11Device::CreateTexture2D() failed\nE_OUTOFMEMORY"));
    recorder->FailNext("CreateShaderResourceView", E_INVALIDARG);
    EXPECT_THAT(ErrorOf([] { GetTextureByName("good.texture"); }),
                testing::StartsWith("Texture : ID3D11Device::CreateShaderResourceView() failed\nE_INVALIDARG"));
    EXPECT_EQ(GetLiveTextureCount(), 0u);
    // The same file loads once the device calls succeed, so the earlier failures left no entry
    // that blocks it.
    EXPECT_NE(GetTextureByName("good.texture"), nullptr);
}

// Releases that bring the count to zero race lookups of the same file: a lookup must never
// revive a texture that is being destroyed (the sanitizer reports a use after free if one does).
TEST_F(TextureTest, ReleaseRacingLookupsNeverRevives)
{
    // Alpha 128 makes the texture translucent, a property the threads can check to see that what
    // they got is intact.
    WriteRgba("race.texture", 4, 128);
    // Opened once and shared by all threads. It is declared before them, so it outlives the loops
    // that use it.
    const DataFile file = DataFile::Open("race.texture");
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    std::atomic<int> lookups{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each pass takes a reference and drops it at the end of the body, so the count keeps
            // falling to zero while other threads look the file up.
            while (!stop.load()) {
                Reference<Texture> texture = GetTextureFromFile(file);
                if (!texture->IsTranslucent())
                    ADD_FAILURE() << "a texture came back broken";
                ++lookups;
            }
        });
    // Waits for 20000 lookups across the four threads together, not for each one.
    while (lookups.load() < 20000)
        std::this_thread::yield();
    stop = true;
    // The references are local to the loops, so after the joins none is left and the live count
    // must be zero.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(GetLiveTextureCount(), 0u);
}

}  // namespace
}  // namespace Ostrel
