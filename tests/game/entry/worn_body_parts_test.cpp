// A slot whose animal wears body parts of other species (a damaged save, or one written before a
// change of animal took its parts along) plays with its own species' parts: the level starts and
// draws its animal instead of ending with a part that does not fit the animal's rig.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Win/CardSave/CardSave.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "small_display.h"
#include "support/run_program.h"
#include "support/saved_games_folder.h"
#include "texture/PngReader.h"

namespace {

namespace fs = std::filesystem;

constexpr int frames = 20;

// A save whose first slot is of the species and wears each of its ten body parts from one of the
// three other species, none of its own.
void write_save(const fs::path& file, int species)
{
    tal::drop_save_slots();
    tal::save_game_data* slot = tal::get_save_slot(0);
    tal::set_slot_species(slot, species);
    for (int item = 0; item < tal::item_count(tal::body_category); ++item) {
        const int part = item % 10, wearer = (species + 1 + part % 3) % tal::species_count();
        tal::set_slot_item_state(slot, tal::body_category, item, item / 10 == wearer ? tal::item_worn : 0);
    }
    Ostrel::CardSave::Image image;
    Ostrel::CardSave::WriteAll(image);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
    tal::drop_save_slots();
}

TEST(WornBodyParts, ASlotOfEachSpeciesWearingOtherSpeciesPartsStartsALevelAndDraws)
{
    const testsupport::SavedGamesFolder folder;
    const fs::path dir = folder.Root();
    std::ofstream(dir / "focus.txt") << "1 focus\n";
    std::ofstream(dir / "keys.txt") << "";
    std::vector<tools::RgbaImage> drawn;
    for (int species = 0; species < tal::species_count(); ++species) {
        SCOPED_TRACE(testing::Message() << "species " << species);
        const fs::path save = dir / ("species_" + std::to_string(species) + ".svd");
        const fs::path captures = dir / ("frames_" + std::to_string(species));
        write_save(save, species);
        const testsupport::ProgramResult result = testsupport::RunProgram(
            std::string(testsupport::kProgramSanitizerOptions) +
            " SDL_AUDIODRIVER=dummy OSTREL_DISPLAY_SIZE=" + talvenor_script::small_display +
            " OSTREL_RESOURCE_PATH=" DEMO_DATA_FOLDER " OSTREL_INPUT_SCRIPT=" + (dir / "focus.txt").string() +
            " OSTREL_CAPTURE_DIR=" + captures.string() + " OSTREL_CAPTURE_FRAMES=" + std::to_string(frames) +
            " " LEVEL_WALK " 11.vol Level_HoppelHouse_01.lvl.scene " + (dir / "keys.txt").string() + " " +
            std::to_string(frames) + " " + save.string());
        EXPECT_EQ(result.status, 3) << "the level played its frames without its coin\n" << result.output;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frames);
        ASSERT_TRUE(fs::exists(captures / name)) << result.output;
        drawn.push_back(tools::ReadPng((captures / name).string()));
    }
    // The same level, place and camera: only the animal differs from one species to the next.
    for (std::size_t a = 0; a < drawn.size(); ++a)
        for (std::size_t b = a + 1; b < drawn.size(); ++b)
            EXPECT_NE(drawn[a].pixels, drawn[b].pixels) << "species " << a << " and " << b << " look alike";
}

}  // namespace
