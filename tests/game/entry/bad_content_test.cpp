// The game run headless on copies of the demo data, each damaged as a player might find it: a
// cut-off or scrambled volume, an empty one, a missing one, a level whose property names are
// misspelt, a level scene or a font whose header is zeroed, a level without its start. Each ends
// with its error line and exit code 1, where a launcher or script sees it; the same game on sound
// data, closed by its window, ends with 0.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Win/DataFile/VolumeIndex.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "volume/VolumeWriter.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const bytes& data)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// The image of a loose volume: past its 16-byte header, a raw deflate stream of the unpacked
// length stored at byte 12.
bytes volume_image(const bytes& file)
{
    std::uint32_t unpacked;
    std::memcpy(&unpacked, file.data() + 12, 4);
    bytes image(unpacked);
    z_stream stream{};
    inflateInit2(&stream, -15);
    stream.next_in = const_cast<Bytef*>(file.data() + 16);
    stream.avail_in = uInt(file.size() - 16);
    stream.next_out = image.data();
    stream.avail_out = uInt(image.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("the demo volume does not inflate");
    return image;
}

// Every occurrence of a text in the volume's files replaced by another of the same length.
void misspell(const fs::path& volume, const std::string& name, const std::string& misspelt)
{
    bytes image = volume_image(read_file(volume));
    int replaced = 0;
    for (auto at = image.begin(); (at = std::search(at, image.end(), name.begin(), name.end())) != image.end();
         at += long(name.size())) {
        std::copy(misspelt.begin(), misspelt.end(), at);
        ++replaced;
    }
    if (replaced == 0)
        throw std::runtime_error("no \"" + name + "\" in " + volume.string());
    write_file(volume, tools::LooseVolume(image));
}

// The first `length` bytes of one of the volume's files set to zero.
void zero_start(const fs::path& volume, const std::string& name, std::size_t length)
{
    bytes image = volume_image(read_file(volume));
    Ostrel::VolumeIndex index;
    index.Mount(image.data(), image.size(), volume.c_str());
    for (std::uint32_t i = 0; i < index.Count(); ++i) {
        const Ostrel::DataFileEntry& entry = index.At(i);
        if (name != entry.name)
            continue;
        std::fill_n(image.begin() + (static_cast<const std::uint8_t*>(entry.data) - image.data()), length, 0);
        write_file(volume, tools::LooseVolume(image));
        return;
    }
    throw std::runtime_error("no \"" + name + "\" in " + volume.string());
}

// Enter held for ten frames, read as one press.
std::string press(const char* key, int frame)
{
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 10) + " key up " + key + "\n";
}

// The splashes take about 760 frames; the title screen is up well before this one.
constexpr int title = 840;
// Each menu is answered this many frames after the last.
constexpr int step = 45;
// Well after the first level has loaded, had the data been sound.
constexpr int past_level = 1545;

// A new game on the first slot through the menus (the level select takes two presses: select,
// then go) into the first level, its cinematic skipped.
std::string into_the_first_level()
{
    std::string script = "1 focus\n";
    for (int answer = 0; answer < 8; ++answer)
        script += press("enter", title + step * answer);
    return script + press("escape", title + step * 8 + 40);
}

class BadContent : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("talvenor_bad_content_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the game on a fresh copy of the demo data, damaged first, until it ends or its window
    // closes after `frames` frames.
    testsupport::ProgramResult run(const std::function<void(const fs::path&)>& damage, int frames)
    {
        const fs::path data = m_dir / "data";
        fs::remove_all(data);
        fs::copy(DEMO_DATA_FOLDER, data, fs::copy_options::recursive);
        damage(data);
        std::ofstream(m_dir / "script.txt") << into_the_first_level();
        const testsupport::SavedGamesFolder saved_games(m_dir);
        return testsupport::RunProgram("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                       "OSTREL_RESOURCE_PATH=" +
                                       data.string() + " OSTREL_CLOSE_AFTER_FRAMES=" + std::to_string(frames) +
                                       " OSTREL_INPUT_SCRIPT=" + (m_dir / "script.txt").string() + " " TALVENOR);
    }

    fs::path m_dir;
};

struct Damage {
    const char* name;  // the damage, as a test name
    std::function<void(const fs::path&)> damage;
    const char* error;  // what the error box says
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

// Each case is a test of its own: each runs the whole game, and apart they run side by side.
class AnErrorBoxEndsTheGameWithExitCodeOne : public BadContent, public testing::WithParamInterface<Damage> {};

TEST_P(AnErrorBoxEndsTheGameWithExitCodeOne, AndSaysWhatIsWrong)
{
    const testsupport::ProgramResult result = run(GetParam().damage, past_level);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find(GetParam().error), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    BadContent, AnErrorBoxEndsTheGameWithExitCodeOne,
    testing::Values(
        Damage{"FirstLevelVolumeCutOff", [](const fs::path& data) { fs::resize_file(data / "11.vol", 600); },
               "Error: Volume \"11.vol\" is shorter than its stored length"},
        Damage{"SixteenBytesFlippedInThePermanentVolume",
               [](const fs::path& data) {
                   bytes volume = read_file(data / "permanent.vol");
                   for (std::size_t i = volume.size() / 2; i < volume.size() / 2 + 16; ++i)
                       volume[i] ^= 0xFF;
                   write_file(data / "permanent.vol", volume);
               },
               "Error: Volume \"permanent.vol\" does not inflate to its unpacked size"},
        Damage{"EmptyFrontEndVolume", [](const fs::path& data) { fs::resize_file(data / "front_end.vol", 0); },
               "Error: Volume \"front_end.vol\" is shorter than its 16-byte header"},
        Damage{"CharacterVolumeMissing", [](const fs::path& data) { fs::remove(data / "ch_3.vol"); },
               "/ch_3.vol\" - The system cannot find the file specified."},
        Damage{"FirstLevelPropertyNamesMisspelt",
               [](const fs::path& data) { misspell(data / "11.vol", "collisionMesh3", "CollisionMesh3"); },
               "Error: Shape::CreateMesh() - no collision mesh\n"
               "in \"Level_HoppelHouse_01.lvl.scene\", node 2 \"yard_collision\" of class \"StaticWorldCollision\""},
        Damage{"FirstLevelSceneHeaderZeroed",
               [](const fs::path& data) { zero_start(data / "11.vol", "Level_HoppelHouse_01.lvl.scene", 128); },
               "Error: Scene file \"Level_HoppelHouse_01.lvl.scene\" has a 128-byte header that does not account "
               "for the "},
        Damage{"FirstLevelWithoutItsStart",
               [](const fs::path& data) { misspell(data / "11.vol", "PlayerStart", "PlayerStarT"); },
               "Error: Level scene \"Level_HoppelHouse_01.lvl.scene\" has no \"PlayerStart\" node"},
        Damage{"FontHeaderZeroedInThePermanentVolume",
               [](const fs::path& data) { zero_start(data / "permanent.vol", "DedorivIvodor_BTN_Wide_XXS.font", 48); },
               "Error: Font file \"DedorivIvodor_BTN_Wide_XXS.font\" has no glyphs"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(BadContent, ASoundGameClosedByItsWindowEndsWithExitCodeZero)
{
    const testsupport::ProgramResult result = run([](const fs::path&) {}, 120);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("Error: "), std::string::npos) << result.output;
}

}  // namespace
