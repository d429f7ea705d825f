// The character mode: the menus' character preview of a species in one of its skins, wearing the
// items named, on a stage that turns all the time, as the store and character creation show it.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Modes.h"
#include "Ui/Scene/Scene.h"
#include "Win/Os/Exception.h"
#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "ui/character_preview/visible_ui_model.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace viewer {

namespace {

constexpr int kWorn = tal::item_worn | tal::item_owned | tal::item_seen;

// "category:item", both numbers of the catalogue, for a wearable item: equipped in the slot.
// Returns the body parts it hides.
std::uint32_t Wear(tal::save_game_data& slot, const std::string& item)
{
    const std::size_t colon = item.find(':');
    int category = -1, index = -1;
    try {
        if (colon != std::string::npos) {
            category = std::stoi(item.substr(0, colon));
            index = std::stoi(item.substr(colon + 1));
        }
    } catch (const std::exception&) {
        category = -1;
    }
    if (category < 0 || !tal::is_wearable_category(category) || index < 0 || index >= tal::item_count(category))
        Ostrel::ThrowFormat("\"%s\" is not a wearable item: give category:item, the category 0 to 5", item.c_str());
    tal::set_slot_item_state(&slot, category, index, kWorn);
    return tal::get_item(category, index)->covered_parts;
}

}  // namespace

void ShowCharacter(int species, int skin, const std::vector<std::string>& worn)
{
    if (species < 0 || species >= tal::species_count() || skin < 0 || skin >= tal::skin_count(species))
        Ostrel::ThrowFormat("No species %d with a skin %d: species 0 to 3, skins 0 to 9", species, skin);
    const boost::shared_ptr<tal::save_game_data> slot = tal::make_save_game_data();
    tal::set_slot_species(slot.get(), species);
    tal::set_skin(slot.get(), skin);
    std::uint32_t covered = 0;
    for (const std::string& item : worn)
        covered |= Wear(*slot, item);
    // The body the slot keeps: the species' parts its clothes leave visible.
    const int parts = tal::item_count(tal::body_category) / tal::species_count();
    for (int item = 0; item < tal::item_count(tal::body_category); ++item) {
        const bool shown = item / parts == species && ((covered >> (item % parts)) & 1) == 0;
        tal::set_slot_item_state(slot.get(), tal::body_category, item, shown ? tal::item_worn : 0);
    }

    OpenWindow("Character viewer - " + std::string(tal::store_model_name(species)));
    Ostrel::Ui::Scene scene;
    const boost::shared_ptr<tal::VisibleUiModel> preview =
        tal::make_visible_ui_model(scene, &scene.Layer(0)->Root(), {0.0f, 0.3f, 0.0f}, {0.0f, 1.0f, 4.5f}, slot.get(),
                                   tal::preview_kind::character_screen);
    g_started = true;
    for (;;) {
        scene.Update();
        tal::turntable_step(*preview, true);
        Ostrel::Gx::ClearRenderTarget(0x202830);
        scene.Layer(0)->Draw();
        DrawStatusLine(std::string(tal::skin_texture_name(species, skin)) + "  " + std::to_string(worn.size()) +
                       " worn");
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer
