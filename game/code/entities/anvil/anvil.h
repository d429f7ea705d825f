#pragma once
// The anvil the avatar drops from above as its third weapon. The avatar makes one and reuses it
// for every drop: it readies the anvil's model once in the level, puts it where it aims, moves
// and grows it while charging, and after each of its own steps lets it check whether the drop is
// over. The anvil falls under gravity, strikes what it falls on, is see-through until it falls
// fast, casts a shadow of its size, lands with a squash and then leaves the level. It is no
// entity of the level's owner.

#include <boost/shared_ptr.hpp>

#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "player/blob_shadow/blob_shadow.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class anvil : public cast_base, public mortal, public collider {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    static constexpr const char* model_name = "Falling_Anvil.model";

    anvil(const boost::shared_ptr<animation_events_handler>& handler, std::int32_t id);
    anvil(const anvil&) = delete;
    anvil& operator=(const anvil&) = delete;
    ~anvil();

    // Makes the graph's pose before the first drop, leaving it out of the level.
    void prepare_graph(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                       const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                       const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                       const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);
    // Puts the anvil into the level at the transform, its base at the transform's position. One of
    // size 1 starts falling at once, opaque.
    void spawn(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
               const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
               const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const Ostrel::Xfm<3, float>& transform,
               float size);
    // At rest at the point in a new size, keeping its turn; after a first spawn only.
    void release(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                 const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space, const vec3& point, float size);
    // The step after the avatar's: the drop ends when a small anvil starts falling or the landing
    // has played.
    void check_finished();

    tal::reaction reaction() const override;

    // What tests read.
    const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_body; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& trigger() const { return m_trigger; }
    const anim_graph& graph() const { return *m_graph; }
    const boost::shared_ptr<blob_shadow>& shadow() const { return m_shadow; }
    bool in_level() const { return m_entered; }
    bool opaque() const { return m_opaque; }
    float size() const { return m_size; }

private:
    static void moved(void* self, const vec3& p) { static_cast<anvil*>(self)->on_moved(p); }
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    static void state_entered(void* self, anim_graph* graph, int state);
    void on_moved(const vec3& p);
    void build_bodies(const Ostrel::Xfm<3, float>& transform, float size);
    void drop_bodies();
    void scale_model(const Ostrel::Xfm<3, float>& transform, float size);
    void finish();

    Ostrel::Reference<Ostrel::Solid::Space3> m_body_space;
    Ostrel::Reference<Ostrel::Solid::Space3> m_trigger_space;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    Ostrel::Reference<Ostrel::Solid::Object3> m_trigger;
    bool m_airborne = false;
    bool m_entered = false;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Animation> m_idle;
    Ostrel::Reference<Ostrel::Animation> m_land;
    boost::shared_ptr<anim_graph> m_graph;
    boost::shared_ptr<blob_shadow> m_shadow;
    float m_size = 0.0f;
    bool m_opaque = false;
};

boost::shared_ptr<anvil> make_anvil(const boost::shared_ptr<animation_events_handler>& handler, std::int32_t id);

}  // namespace tal
