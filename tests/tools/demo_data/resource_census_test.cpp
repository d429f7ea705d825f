// The census of what the game can ask for by name, against the demo data set as built: every file
// name written in the game's code, and every name the game makes at run time from its tables (the
// campaign's volumes, scenes, music and cutscenes, the catalogue's clothes, the animals' parts,
// skins and volumes, the splashes, the cutscenes' portraits, backgrounds and voices, and the
// models the levels' nodes name). Each must open as the game opens it, with every volume of the
// set mounted (a name found nowhere would end the game, or play silence for a sound).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "Ui/TextSheet/TextSheet.h"
#include "Win/DataFile/DataFile.h"
#include "services/boot/boot_splashes.h"
#include "services/campaign/campaign_table.h"
#include "services/items/items.h"
#include "support/volumes/mounted_volumes.h"
#include "ui/cinematic_dialog/cinematic_rows.h"
#include "ui/cinematic_dialog/cinematic_tables.h"
#include "world/level_runner/level_music.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::DataFile;

// Names the code holds that the demo campaign can never ask for, each with the reason.
const std::map<std::string, std::string> kNeverAsked = {
    {"Level_CheeseMine_03.lvl.scene",
     "the music table's third cheese-mine level, which the campaign table does not hold"},
};

constexpr int kSpecies = 4;
constexpr int kSkins = 10;

// Where each name comes from, for the report of what is missing.
using Census = std::map<std::string, std::string>;

void Add(Census& census, const std::string& name, const std::string& source)
{
    census.emplace(name, source);
}

bool IsResourceName(const std::string& text)
{
    const auto allowed = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_./ ", c); };
    if (text.empty() || text[0] == '_' || !std::all_of(text.begin(), text.end(), allowed))
        return false;
    for (const std::string extension :
         {".model", ".image", ".anim", ".wave", ".pfb", ".vol", ".texture", ".font", ".text", ".lvl.scene"})
        if (text.size() > extension.size() && text.ends_with(extension))
            return true;
    return false;
}

// Every quoted file name of a resource kind in the game's sources. A name with '-' or a leading
// '_' is a pattern the code fills in; its filled names come from the tables below.
void AddLiteralNames(Census& census)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(GAME_CODE_FOLDER)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            for (std::size_t open = line.find('"'); open != std::string::npos;) {
                const std::size_t close = line.find('"', open + 1);
                if (close == std::string::npos)
                    break;
                const std::string text = line.substr(open + 1, close - open - 1);
                if (IsResourceName(text))
                    Add(census, text, fs::relative(entry.path(), GAME_CODE_FOLDER).string());
                open = line.find('"', close + 1);
            }
        }
    }
}

void AddCampaignNames(Census& census)
{
    for (const tal::campaign_row& row : tal::campaign_table) {
        if (row.kind == tal::campaign_cinematic)
            Add(census, tal::cinematic_volume_name(row.name), "the campaign's cutscenes");
        if (row.kind == tal::campaign_level) {
            Add(census, row.name, "the campaign's levels");
            Add(census, tal::level_music_cue(row.name) + std::string(".wave"), "the level music table");
        }
    }
    for (int world = 0; world < 4; ++world)
        for (int slot = 0; tal::find_campaign_row(world, slot) < tal::campaign_row_count; ++slot)
            Add(census, tal::level_volume_name(world, slot), "the campaign's level volumes");
    Add(census, tal::default_level_music + std::string(".wave"), "the level music table");
    Add(census, tal::score_music + std::string(".wave"), "the level music table");
    for (const tal::boot_splash& splash : tal::boot_splashes) {
        Add(census, splash.volume, "the boot splashes");
        Add(census, splash.image, "the boot splashes");
    }
}

void AddAnimalNames(Census& census)
{
    for (int category = 0; category < tal::item_category_count(); ++category)
        for (int item = 0; item < tal::item_count(category); ++item) {
            const tal::item_record& record = *tal::get_item(category, item);
            Add(census, record.model, "the catalogue");
            if (tal::is_wearable_category(category))
                Add(census, std::string("cac_") + tal::item_category_name(category) + "_" + record.id + ".vol",
                    "the volumes of worn clothes");
        }
    const int parts = tal::item_count(tal::body_category) / kSpecies;
    for (int species = 0; species < kSpecies; ++species) {
        const std::string number = std::to_string(species);
        Add(census, tal::store_model_name(species), "the animals' store models");
        Add(census, "ch_" + number + ".vol", "the animals' volumes");
        for (int part = 0; part < parts; ++part)
            Add(census, "ch_" + number + "_" + tal::get_item(tal::body_category, species * parts + part)->id + ".vol",
                "the animals' volumes");
        for (int skin = 0; skin < kSkins; ++skin) {
            const std::string texture = tal::skin_texture_name(species, skin);
            Add(census, texture, "the animals' skins");
            Add(census, texture.substr(0, texture.rfind('.')) + ".image", "the skin select's swatches");
            Add(census, "skin_" + number + std::to_string(skin) + ".vol", "the animals' skins");
        }
    }
}

std::vector<std::string> EveryVolume()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(DEMO_DATA_FOLDER))
        if (entry.path().extension() == ".vol")
            names.push_back(entry.path().filename().string());
    return names;
}

// The portraits and backgrounds of the cutscenes' tables, and what every cutscene's rows name: their portraits,
// backgrounds and voices. Each cutscene's sheet has the same name in its own volume.
void AddCutsceneNames(Census& census)
{
    for (int portrait = 0; portrait < tal::cinematic_portrait_count; ++portrait)
        Add(census, tal::cinematic_portrait(portrait).image, "the cutscenes' portraits");
    for (int background = 0; background < tal::cinematic_background_count; ++background)
        Add(census, tal::cinematic_background(background).image, "the cutscenes' backgrounds");
    for (const tal::campaign_row& row : tal::campaign_table) {
        if (row.kind != tal::campaign_cinematic)
            continue;
        const auto volume = testsupport::MountVolumes({tal::cinematic_volume_name(row.name)});
        const Ostrel::Reference<Ostrel::TextSheet> sheet = Ostrel::TextSheet::CreateByName(tal::cinematic_sheet);
        const std::string source = "the rows of cutscene " + std::string(row.name);
        for (int number = 1;; ++number) {
            const std::string key = row.name + std::string(number < 10 ? "_0" : "_") + std::to_string(number);
            if (!sheet->HasKey(key.c_str()))
                break;
            for (const char* side : {"Left", "Right"}) {
                const std::string id = sheet->Lookup(key.c_str(), side);
                const int portrait = id.empty() || id[0] == '<' ? -2 : tal::find_cinematic_portrait(id);
                if (portrait != -2)
                    Add(census, portrait < 0 ? "portrait id " + id : tal::cinematic_portrait(portrait).image, source);
            }
            Add(census, tal::cinematic_background_image(sheet->Lookup(key.c_str(), "Special Background")), source);
            const std::string voice = sheet->Lookup(key.c_str(), "English Audio");
            if (!voice.empty())
                Add(census, voice + ".wave", source);
        }
    }
}

// The models the campaign levels' nodes name by "Model name".
void AddNodeModels(Census& census)
{
    for (const tal::campaign_row& row : tal::campaign_table) {
        if (row.kind != tal::campaign_level)
            continue;
        const Ostrel::Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName(row.name);
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
            const std::string model = scene->GetEntity(i).GetString("Model name");
            if (!model.empty())
                Add(census, model + ".model", std::string("a node of ") + row.name);
        }
    }
}

bool Opens(const std::string& name)
{
    try {
        DataFile::Open(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TEST(ResourceCensus, EveryNameTheGameAsksForIsInTheDemoData)
{
    ::setenv("OSTREL_RESOURCE_PATH", DEMO_DATA_FOLDER, 1);
    {
        Census census;
        AddLiteralNames(census);
        AddCampaignNames(census);
        AddAnimalNames(census);
        AddCutsceneNames(census);
        const auto volumes = testsupport::MountVolumes(EveryVolume());
        ASSERT_FALSE(DataFile::IsLoading());
        AddNodeModels(census);

        std::string missing;
        for (const auto& [name, source] : census)
            if (kNeverAsked.count(name) == 0 && !Opens(name))
                missing += "  " + name + " (" + source + ")\n";
        EXPECT_EQ(missing, "") << "missing from the demo data:\n" << missing;
        for (const auto& [name, reason] : kNeverAsked)
            EXPECT_EQ(census.count(name), 1u) << name << " is no longer named: drop it from kNeverAsked";
        std::printf("%zu names checked, %zu left out\n", census.size(), kNeverAsked.size());
    }
    ::unsetenv("OSTREL_RESOURCE_PATH");
}

}  // namespace
