/*
 * Builds one model per species, then every species' body parts, then the worn clothes, and
 * afterwards only changes what is drawn and on which rig. The order inside the two vectors is what
 * ties them together: a species' number finds its rig and idle clip, the clothes follow the
 * species models, and the body parts lie in the same order as the body items. A bit mask of parts,
 * read from the slot once, decides what is drawn and what is written back.
 */
#include "ui/model_select/model_select_preview.h"

#include <boost/make_shared.hpp>

#include "Gx/Texture/Texture.h"
#include "services/items/items.h"
#include "services/save_data/save_game_data.h"

namespace tal::model_select {

namespace {

// The body category is the last one, hence the count less one.
int body_items()
{
    return item_category_count() - 1;
}

}  // namespace

// The body items must divide evenly among the species: 40 items and four species give ten parts
// each.
VisibleUiModel::VisibleUiModel(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent, const preview_point& position,
                               const preview_point& camera, const save_game_data* slot)
    : turntable(scene, position, camera, idle_clock::nudged),
      m_species(slot_species(slot)),
      m_parts_per_species(item_count(body_items()) / species_count())
{
    // These go in first, because rig_of takes a species' number as an index here and the loads
    // below need the rigs.
    for (int species = 0; species < species_count(); ++species) {
        m_models.push_back(Ostrel::Model::GetByName(store_model_name(species), 0));
        m_idle_clips.push_back(idle_clip(*m_models.back()));
    }
    play_idle(m_idle_clips[std::size_t(m_species)], rig_of(m_species));
    attach(parent);
    // Part p of species s lands at s * m_parts_per_species + p: with ten parts each, part 3 of
    // species 2 is element 23.
    for (int species = 0; species < species_count(); ++species)
        for (int part = 0; part < m_parts_per_species; ++part)
            m_body_parts.push_back(load_rigged_model(
                get_item(body_items(), species * m_parts_per_species + part)->model, rig_of(species)));
    // Bit p stands for part p of whichever species is shown. The mask has 32 bits, so a species
    // can have no more than 32 parts.
    for (int part = 0; part < m_parts_per_species; ++part)
        if ((slot_item_state(slot, body_items(), m_species * m_parts_per_species + part) & item_worn) != 0)
            m_shown_parts |= 1u << part;
    // Needs the body parts loaded, since it puts the texture on those.
    show_skin(slot_skin(slot));
    for_each_worn_clothing(slot, [this](int category, int item) {
        m_models.push_back(load_rigged_model(get_item(category, item)->model, rig_of(m_species)));
    });
}

VisibleUiModel::~VisibleUiModel() = default;

// Takes a species' number only: from species_count() on, the elements are clothes.
const Ostrel::Reference<Ostrel::Rig>& VisibleUiModel::rig_of(int species) const
{
    return *m_models[std::size_t(species)]->GetRig();
}

void VisibleUiModel::show_species(int species)
{
    play_idle(m_idle_clips[std::size_t(species)], rig_of(species));
    // Has to be set before show_skin, which builds the texture's name from it.
    m_species = species;
    for (std::size_t worn = std::size_t(species_count()); worn < m_models.size(); ++worn)
        m_models[worn]->SetRig(rig_of(species));
    show_skin(0);
}

// The other species' parts get this texture too, which doesn't show, as show_species puts on the
// right one when it switches.
void VisibleUiModel::show_skin(int skin)
{
    const Ostrel::Reference<Ostrel::Texture> texture = Ostrel::GetTextureByName(skin_texture_name(m_species, skin));
    for (const Ostrel::Reference<Ostrel::Model>& part : m_body_parts)
        put_skin_on(*part, texture);
}

void VisibleUiModel::write_body_parts(save_game_data* slot) const
{
    const int body = body_items();
    for (int item = 0; item < item_count(body); ++item)
        set_slot_item_state(slot, body, item, 0);
    // The species comes from the slot and not from m_species, so a newly chosen one must be stored
    // there before this call. With ten parts each, species 2 and bits 0 and 2 set, items 20 and 22
    // become worn.
    const int species = slot_species(slot);
    for (int part = 0; part < m_parts_per_species; ++part)
        set_slot_item_state(slot, body, species * m_parts_per_species + part,
                            ((m_shown_parts >> part) & 1) != 0 ? item_worn : 0);
}

void VisibleUiModel::draw_models(const Ostrel::Reference<Ostrel::Pose>& pose)
{
    const int first = m_species * m_parts_per_species;
    for (int part = 0; part < m_parts_per_species; ++part)
        if (((m_shown_parts >> part) & 1) != 0)
            m_body_parts[std::size_t(first + part)]->DrawPosed(pose);
    for (std::size_t worn = std::size_t(species_count()); worn < m_models.size(); ++worn)
        m_models[worn]->DrawPosed(pose);
}

boost::shared_ptr<VisibleUiModel> make_visible_ui_model(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent,
                                                        const preview_point& position, const preview_point& camera,
                                                        const save_game_data* slot)
{
    return boost::make_shared<VisibleUiModel>(scene, parent, position, camera, slot);
}

}  // namespace tal::model_select
