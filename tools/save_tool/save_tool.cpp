// ostrel_save: prints and writes the game's save files ("Talvenor_<layout>.svd").
//
//   ostrel_save name                     the save file's name in the saved-games folder
//   ostrel_save dump <file.svd>          every slot: animal, coins, play time, volumes, each
//                                        claimed level record and the worn items; the slots
//                                        the game could not read are named, and end it with 1
//   ostrel_save create <out.svd> [edits] three default slots, edited in order:
//     --slot N           the slot the following edits change (0 to 2; 0 at first)
//     --species N, --skin N, --coins N, --play-time N (the body parts worn become the species' own)
//     --unlock SCENE     the record of the campaign's level of that scene, claimed and unlocked
//     --wear C/ID        the item ID of category C (its name, as "hats/bandana") owned and worn;
//                        a body part ("body/head") is the slot's species' own
//
// dump shows a worn body part with its species, as "body/3/head".

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "services/campaign/campaign_table.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"

namespace {

const char usage[] = "usage: ostrel_save name\n"
                     "       ostrel_save dump <file.svd>\n"
                     "       ostrel_save create <out.svd> [--slot N] [--species N] [--skin N] [--coins N]\n"
                     "                          [--play-time N] [--unlock SCENE] [--wear CATEGORY/ID]...\n";

using bytes = std::vector<std::uint8_t>;

// The image of three default slots, which also fixes the layout hash.
bytes default_image()
{
    tal::drop_save_slots();
    Ostrel::CardSave::Image image;
    Ostrel::CardSave::ComputeLayout(0, image);
    return bytes(image.Data(), image.Data() + image.Size());
}

std::string file_name()
{
    char name[32];
    std::snprintf(name, sizeof name, "Talvenor_%08X.svd", Ostrel::CardSave::GetLayoutHash());
    return name;
}

void print_slot(int index, const tal::save_game_data& slot)
{
    std::printf("slot %d%s\n", index, tal::slot_is_new(&slot) ? " (never started)" : "");
    std::printf("  species %d (%s), skin %d (%s)\n", slot.species, tal::character_model_name(slot.species), slot.skin,
                tal::skin_texture_name(slot.species, slot.skin));
    std::printf("  coins %d, play time %d, value %d\n", slot.coins, slot.play_time, slot.reserved);
    std::printf("  sound volume %g, music volume %g\n", slot.sfx_volume, slot.music_volume);
    for (const tal::level_record& record : slot.levels) {
        if (record.scene_name[0] == 0)
            continue;
        std::printf("  level %.*s: best coins %d, second %d, best time %d, %s\n",
                    static_cast<int>(strnlen(record.scene_name, tal::scene_name_size)), record.scene_name,
                    record.best_coins, record.second_best, record.best_time, record.locked ? "locked" : "unlocked");
    }
    std::printf("  worn:");
    for (int category = 0; category < tal::item_category_count(); ++category)
        for (int item = 0; item < tal::item_count(category); ++item)
            if (tal::slot_item_state(&slot, category, item) & tal::item_worn) {
                if (tal::is_body_category(category))
                    std::printf(" body/%d/%s", item / 10, tal::get_item(category, item)->id);
                else
                    std::printf(" %s/%s", tal::item_category_name(category), tal::get_item(category, item)->id);
            }
    std::printf("\n");
}

// Lists what the game keeps of the file: the slots that read, and what is damaged, which ends
// the dump with an error as the game answers it with "save_corrupt".
int dump(const std::string& path)
{
    const bytes defaults = default_image();
    const bytes stored = tools::ReadFile(path);
    std::string damage;
    if (stored.size() != defaults.size())
        damage = "it is " + std::to_string(stored.size()) + " bytes; a save file is " +
                 std::to_string(defaults.size()) + " bytes";
    // The game reads a file of another length as far as the image's size.
    Ostrel::CardSave::Image image;
    image.Assign(stored.data(), std::min(stored.size(), defaults.size()));
    bool lost[tal::save_slot_count] = {};
    try {
        Ostrel::CardSave::ReadAll(image);
    } catch (const tal::damaged_save_slots& error) {
        damage += (damage.empty() ? "" : "; ") + std::string(error.what());
        for (int index = 0; index < tal::save_slot_count; ++index)
            lost[index] = error.slot_damaged(index);
    } catch (const std::exception& error) {
        throw std::runtime_error("\"" + path + "\" is damaged: " + error.what());
    }
    std::printf("%s: %zu bytes, layout %08X\n", path.c_str(), stored.size(), Ostrel::CardSave::GetLayoutHash());
    for (int index = 0; index < tal::save_slot_count; ++index) {
        if (lost[index])
            std::printf("slot %d: damaged\n", index);
        else
            print_slot(index, *tal::get_save_slot(index));
    }
    if (!damage.empty())
        throw std::runtime_error("\"" + path + "\" is damaged: " + damage);
    return 0;
}

// The campaign's level scenes are the ones the game keeps records of.
bool is_campaign_level(const std::string& scene)
{
    return std::any_of(tal::campaign_table.begin(), tal::campaign_table.end(), [&](const tal::campaign_row& row) {
        return row.kind == tal::campaign_level && scene == row.name;
    });
}

std::string campaign_levels()
{
    std::string names;
    for (const tal::campaign_row& row : tal::campaign_table)
        if (row.kind == tal::campaign_level)
            names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

void wear(tal::save_game_data* slot, const std::string& option, const std::string& name)
{
    const std::string::size_type slash = name.find('/');
    for (int category = 0; category < tal::item_category_count(); ++category) {
        if (name.compare(0, slash, tal::item_category_name(category)) != 0 || slash == std::string::npos)
            continue;
        // Body parts are the slot's own species'.
        const bool body = tal::is_body_category(category);
        const int first = body ? 10 * tal::slot_species(slot) : 0;
        const int end = body ? first + 10 : tal::item_count(category);
        for (int item = first; item < end; ++item) {
            if (name.compare(slash + 1, std::string::npos, tal::get_item(category, item)->id) == 0) {
                tal::set_slot_item_state(slot, category, item,
                                         tal::slot_item_state(slot, category, item) | tal::item_owned | tal::item_worn);
                return;
            }
        }
    }
    throw tools::xUsage(option + " needs a catalogue item as CATEGORY/ID, not \"" + name + "\"");
}

int create(const std::vector<std::string>& args)
{
    default_image();
    tal::save_game_data* slot = tal::get_save_slot(0);
    for (std::size_t at = 2; at < args.size(); ++at) {
        const std::string& option = args[at];
        if (option == "--slot") {
            slot = tal::get_save_slot(
                tools::ParseWholeNumber(option, tools::OptionValue(args, at), 0, tal::save_slot_count - 1));
        } else if (option == "--species") {
            tal::set_slot_species(
                slot, tools::ParseWholeNumber(option, tools::OptionValue(args, at), 0, tal::species_count() - 1));
            tal::limit_body_parts(*slot);
        } else if (option == "--skin") {
            tal::set_skin(slot, tools::ParseWholeNumber(option, tools::OptionValue(args, at), 0, 9));
        } else if (option == "--coins") {
            // The game reads a negative count as none.
            slot->coins = tools::ParseWholeNumber(option, tools::OptionValue(args, at), 0, INT32_MAX);
        } else if (option == "--play-time") {
            slot->play_time = tools::ParseWholeNumber(option, tools::OptionValue(args, at), -1, INT32_MAX);
        } else if (option == "--unlock") {
            const std::string& scene = tools::OptionValue(args, at);
            if (!is_campaign_level(scene))
                throw tools::xUsage("--unlock needs a level scene of the campaign, not \"" + scene + "\" (one of " +
                                    campaign_levels() + ")");
            // A slot has a record for every level of the campaign.
            tal::unlock_slot_level(slot, scene.c_str());
        } else if (option == "--wear") {
            wear(slot, option, tools::OptionValue(args, at));
        } else {
            throw tools::xUsage("unknown option " + option);
        }
    }
    Ostrel::CardSave::Image image;
    Ostrel::CardSave::WriteAll(image);
    if (image.Size() != Ostrel::CardSave::GetImageSize())
        throw std::runtime_error("the edited slots do not fit the save image");
    tools::ReplaceFile(args[1], image.Data(), image.Size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("ostrel_save", usage, argc, argv, [](const std::vector<std::string>& args) {
        if (args.size() == 1 && args[0] == "name") {
            default_image();
            std::printf("%s\n", file_name().c_str());
            return 0;
        }
        if (args.size() == 2 && args[0] == "dump")
            return dump(args[1]);
        if (args.size() >= 2 && args[0] == "create")
            return create(args);
        throw tools::xUsage(args.empty() ? "no command" : "unknown command line");
    });
}
