#pragma once
// The body select's character preview: all four species at once, so that moving the focus over
// the bodies loads nothing. The store models (elements 0 to 3 of the models) supply each
// species' rig and idle clip; the 40 body parts are loaded once, each on its own species' rig;
// the worn clothes follow the species shown. The parts shown keep their numbers from one species
// to another.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "ui/character_preview/turntable.h"

namespace tal {

class save_game_data;

namespace model_select {

class VisibleUiModel : public turntable {
public:
    VisibleUiModel(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent, const preview_point& position,
                   const preview_point& camera, const save_game_data* slot);
    ~VisibleUiModel() override;

    // The species' body on its rig and idle clip from the start, the worn clothes on its rig, skin 0.
    void show_species(int species);
    // The skin of the species shown on every body part.
    void show_skin(int skin);
    // Every body item of the slot is cleared, then the slot's species (read from the slot) gets
    // the parts shown as equipped.
    void write_body_parts(save_game_data* slot) const;

    int species() const { return m_species; }
    std::uint32_t shown_parts() const { return m_shown_parts; }
    const std::vector<Ostrel::Reference<Ostrel::Model>>& models() const { return m_models; }
    const std::vector<Ostrel::Reference<Ostrel::Model>>& body_parts() const { return m_body_parts; }

private:
    void draw_models(const Ostrel::Reference<Ostrel::Pose>& pose) override;
    const Ostrel::Reference<Ostrel::Rig>& rig_of(int species) const;

    int m_species;
    std::vector<Ostrel::Reference<Ostrel::Model>> m_models;
    std::vector<Ostrel::Reference<Ostrel::Model>> m_body_parts;
    std::uint32_t m_shown_parts = 0;
    int m_parts_per_species;
    std::vector<Ostrel::Reference<Ostrel::Animation>> m_idle_clips;
};

boost::shared_ptr<VisibleUiModel> make_visible_ui_model(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent,
                                                        const preview_point& position, const preview_point& camera,
                                                        const save_game_data* slot);

}  // namespace model_select

}  // namespace tal
