#pragma once
// The player's character on a turntable, as the character screen, the item store and the chips
// store show it: the slot's species built from its body parts, dressed in what the slot says it
// wears, with the slot's skin, playing the species' idle clip on the rig of its store model.
// The store's preview keeps the try-on bookkeeping (wardrobe.h) and draws the body parts the
// worn clothes leave visible; the character screen's draws the parts the slot marks as shown and
// refuses the bookkeeping (std::logic_error). Both are the store screens' character.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/character_preview/turntable.h"
#include "ui/item_grid/store_character.h"
#include "ui/wardrobe/wardrobe.h"

namespace tal {

class save_game_data;

enum class preview_kind { store, character_screen };

class VisibleUiModel : public turntable, public store_character {
public:
    VisibleUiModel(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent, const preview_point& position,
                   const preview_point& camera, save_game_data* slot, preview_kind kind);
    ~VisibleUiModel() override;

    // The skin texture of the species on every body part.
    void apply_skin(int species, int skin);

    void turn(bool right) override;

    // The store's try-on bookkeeping (wardrobe.h); only the store's preview has it.
    int try_on(save_game_data* slot, int category, int item) override;
    void take_off_category(save_game_data* slot, int category) override;
    void put_on(int category, int item, const item_record& record);
    void undo_try_on(save_game_data* slot) override;
    void restore_taken_off() override;
    void forget_taken_off(save_game_data* slot) override;
    void equip_last(save_game_data* slot) override;
    void rehide_parts(std::uint32_t mask);
    void store_body_parts(save_game_data* slot) override;

    // Element 0 the species' store model, then the worn items in the order they were put on.
    const std::vector<Ostrel::Reference<Ostrel::Model>>& models() const { return m_models; }
    const std::vector<Ostrel::Reference<Ostrel::Model>>& body_parts() const { return m_body_parts; }
    // Null for the character screen's preview.
    const wardrobe* dressing() const { return m_wardrobe ? &*m_wardrobe : nullptr; }
    int species() const { return m_species; }

private:
    void draw_models(const Ostrel::Reference<Ostrel::Pose>& pose) override;
    wardrobe& store_wardrobe();

    int m_species;
    std::vector<Ostrel::Reference<Ostrel::Model>> m_models;
    std::vector<Ostrel::Reference<Ostrel::Model>> m_body_parts;
    std::optional<wardrobe> m_wardrobe;
};

boost::shared_ptr<VisibleUiModel> make_visible_ui_model(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent,
                                                        const preview_point& position, const preview_point& camera,
                                                        save_game_data* slot, preview_kind kind);

}  // namespace tal
