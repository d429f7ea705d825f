#pragma once
// A pillar that takes a coloured crystal from the avatar, holds it floating above itself, lights
// a beam of the crystal's colour when its owner asks, and gives the crystal back to an empty hand.
// Its owner makes it, puts it into the level, steps it once a frame and lights it; it has no
// process of its own.

#include <boost/shared_ptr.hpp>

#include "Gfx/Model/Model.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class item_pickup;

class crystal_totem : public cast_base, public mortal, public collider {
public:
    static constexpr const char* model_name = "CrystalTotem.model";
    // Above the totem's origin, where the held crystal floats.
    static constexpr float hold_height = 2.0f;

    crystal_totem(const Ostrel::Xfm<3, float>& transform, std::int32_t id,
                  const boost::shared_ptr<animation_events_handler>& handler);
    crystal_totem(const crystal_totem&) = delete;
    crystal_totem& operator=(const crystal_totem&) = delete;
    ~crystal_totem();

    // 0 while empty, else the held crystal's kind.
    int held_kind() const { return m_held_kind; }
    // Lit shows the held crystal's beam from the next update; unlit, or empty, the idle clip.
    void set_lit(bool lit);
    void update();
    // A null process space takes the totem out of the level.
    void enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    void leave();

    tal::reaction reaction() const override;
    // A contact of its model's shapes.
    void on_contact(const Ostrel::Solid::CollideInfo3& info);

    // What tests read.
    const boost::shared_ptr<item_pickup>& held_item() const { return m_held_item; }
    const anim_graph& graph() const { return *m_graph; }

private:
    static void state_entered(void* self, anim_graph* graph, int state);
    void hold_item();
    void take_from(const tal::reaction& offer);
    void give_to(const tal::reaction& offer);

    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Animation> m_clips[5];
    boost::shared_ptr<anim_graph> m_graph;
    int m_held_kind = 0;
    boost::shared_ptr<item_pickup> m_held_item;
};

boost::shared_ptr<crystal_totem> make_crystal_totem(const Ostrel::Xfm<3, float>& transform, std::int32_t id,
                                                    const boost::shared_ptr<animation_events_handler>& handler);

}  // namespace tal
