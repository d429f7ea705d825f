#include "game/ui/creation_rig/creation_rig.h"

#include <filesystem>

#include "Gx/Texture/Texture.h"
#include "services/items/items.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"

namespace uitest {

namespace {

// The demo set's files that the rig has no file of its own name for.
void link_demo_content(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(DEMO_DATA_FOLDER)) {
        const std::filesystem::path target = folder / entry.path().filename();
        if (entry.path().extension() != ".vol" && !std::filesystem::exists(target))
            std::filesystem::create_symlink(entry.path(), target);
    }
}

}  // namespace

creation_rig::creation_rig() : ui{"back_lbl", "select", "model_select", "skin_select"}
{
    link_demo_content(ui.data().Path());
    tal::set_current_save_slot(0);
    slot = tal::current_save_slot();
    tal::mark_slot_started(slot);
}

void creation_rig::set_character(int species, int skin, unsigned parts)
{
    tal::set_slot_species(slot, species);
    tal::set_skin(slot, skin);
    for (int item = 0; item < tal::item_count(tal::body_category); ++item)
        tal::set_slot_item_state(slot, tal::body_category, item, 0);
    for (int part = 0; part < 10; ++part)
        if ((parts >> part & 1) != 0)
            tal::set_slot_item_state(slot, tal::body_category, species * 10 + part, tal::item_worn);
}

int creation_rig::state(int category, int item) const
{
    return tal::slot_item_state(slot, category, item);
}

held_part::held_part(int species, int part)
    : m_model(Ostrel::Model::GetByName(tal::get_item(tal::body_category, species * 10 + part)->model, 0))
{
}

const char* held_part::skin() const
{
    const Ostrel::Texture* texture = (*m_model->GetMaterial(0))->GetLayer(0)->texture.Get();
    for (int owner = 0; owner < tal::species_count(); ++owner)
        for (int skin = 0; skin < tal::skin_count(owner); ++skin)
            if (Ostrel::GetTextureByName(tal::skin_texture_name(owner, skin)).Get() == texture)
                return tal::skin_texture_name(owner, skin);
    return "no skin";
}

}  // namespace uitest
