/*
 * Assembles the player's character from the save slot and draws it on the turntable. The
 * constructor loads the store model first, since its rig drives every other model, then the body
 * parts, the skin and the worn clothes. A store preview also gets a wardrobe, which adds and
 * removes clothing models through two callbacks and decides by a bit mask which body parts are
 * drawn. The try-on methods forward to that wardrobe, and the character screen's preview has none.
 */
#include "ui/character_preview/visible_ui_model.h"

#include <boost/make_shared.hpp>
#include <stdexcept>

#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace tal {

VisibleUiModel::VisibleUiModel(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent, const preview_point& position,
                               const preview_point& camera, save_game_data* slot, preview_kind kind)
    : turntable(scene, position, camera, kind == preview_kind::store ? idle_clock::exact : idle_clock::nudged),
      m_species(slot_species(slot))
{
    m_models.push_back(Ostrel::Model::GetByName(store_model_name(m_species), 0));
    // These references point into the model object, not into the vector, so they stay valid when
    // m_models grows.
    const Ostrel::Model& store_model = *m_models[0];
    const Ostrel::Reference<Ostrel::Rig>& rig = *store_model.GetRig();
    play_idle(idle_clip(store_model), rig);
    // The wardrobe counts worn items from 0 while m_models keeps the store model in front, hence
    // the + 1: removing position 0 erases element 1. Both callbacks capture this, so the object
    // must not be copied or moved.
    if (kind == preview_kind::store)
        m_wardrobe.emplace(wardrobe_models{
            [this](const item_record& record) {
                m_models.push_back(load_rigged_model(record.model, *m_models[0]->GetRig()));
            },
            [this](std::size_t position) { m_models.erase(m_models.begin() + std::ptrdiff_t(position + 1)); }});
    attach(parent);

    std::uint32_t shown = 0;
    for (int part = 0; part < parts_per_species(); ++part) {
        const bool equipped = body_part_equipped(slot, m_species, part);
        // Bit i stands for part i, so parts 0 and 2 give the mask 5. A store preview loads the
        // hidden parts too, because taking clothes off can reveal them, and this keeps the index
        // in m_body_parts equal to the part number. The character screen loads just the equipped
        // parts, so there the index means nothing more than load order.
        if (equipped)
            shown |= 1u << part;
        if (equipped || m_wardrobe)
            m_body_parts.push_back(
                load_rigged_model(get_item(body_category, m_species * parts_per_species() + part)->model, rig));
    }
    // The body parts must be loaded by now, as the skin goes only on those already in
    // m_body_parts.
    apply_skin(m_species, slot_skin(slot));
    for_each_worn_clothing(slot, [&](int category, int item) {
        if (m_wardrobe)
            m_wardrobe->put_on(category, item, *get_item(category, item));
        else
            m_models.push_back(load_rigged_model(get_item(category, item)->model, rig));
    });
    // The equipped body parts are the saved mask already; the clothes do not hide them again.
    if (m_wardrobe)
        m_wardrobe->shown_parts = shown;
}

VisibleUiModel::~VisibleUiModel() = default;

// Changes textures only: neither m_species nor the slot is updated.
void VisibleUiModel::apply_skin(int species, int skin)
{
    const Ostrel::Reference<Ostrel::Texture> texture = Ostrel::GetTextureByName(skin_texture_name(species, skin));
    for (const Ostrel::Reference<Ostrel::Model>& part : m_body_parts)
        put_skin_on(*part, texture);
}

void VisibleUiModel::draw_models(const Ostrel::Reference<Ostrel::Pose>& pose)
{
    // Without a wardrobe each loaded part is drawn, since the constructor has already left out the
    // others.
    for (std::size_t part = 0; part < m_body_parts.size(); ++part)
        if (!m_wardrobe || ((m_wardrobe->shown_parts >> part) & 1) != 0)
            m_body_parts[part]->DrawPosed(pose);
    // Starts at 1 because element 0 only lends its rig and idle clip.
    for (std::size_t model = 1; model < m_models.size(); ++model)
        m_models[model]->DrawPosed(pose);
}

// The one way to the wardrobe for all the forwarding methods below, so a call on the wrong kind of
// preview fails before anything changes.
wardrobe& VisibleUiModel::store_wardrobe()
{
    if (!m_wardrobe)
        throw std::logic_error("only the store's character preview dresses the character");
    return *m_wardrobe;
}

int VisibleUiModel::try_on(save_game_data* slot, int category, int item)
{
    return store_wardrobe().try_on(slot, category, item);
}

void VisibleUiModel::take_off_category(save_game_data* slot, int category)
{
    store_wardrobe().take_off_category(slot, category);
}

void VisibleUiModel::put_on(int category, int item, const item_record& record)
{
    store_wardrobe().put_on(category, item, record);
}

void VisibleUiModel::undo_try_on(save_game_data* slot)
{
    store_wardrobe().undo_try_on(slot);
}

void VisibleUiModel::restore_taken_off()
{
    store_wardrobe().restore_taken_off();
}

void VisibleUiModel::forget_taken_off(save_game_data* slot)
{
    store_wardrobe().forget_taken_off(slot);
}

void VisibleUiModel::equip_last(save_game_data* slot)
{
    store_wardrobe().equip_last(slot);
}

void VisibleUiModel::rehide_parts(std::uint32_t mask)
{
    store_wardrobe().rehide_parts(mask);
}

// Uses the species read when the preview was built, so a preview has to be made anew after the
// slot's species changes.
void VisibleUiModel::store_body_parts(save_game_data* slot)
{
    store_wardrobe().store_body_parts(slot, m_species);
}

void VisibleUiModel::turn(bool right)
{
    turntable_step(*this, right);
}

boost::shared_ptr<VisibleUiModel> make_visible_ui_model(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent,
                                                        const preview_point& position, const preview_point& camera,
                                                        save_game_data* slot, preview_kind kind)
{
    // Built in place on the heap, which keeps the address captured by the callbacks valid for the
    // preview's whole life.
    return boost::make_shared<VisibleUiModel>(scene, parent, position, camera, slot, kind);
}

}  // namespace tal
