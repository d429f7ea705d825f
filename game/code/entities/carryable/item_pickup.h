#pragma once
// A carryable item: a crystal, a cannon ball or a cauldron (item_types.h) that lies in the level
// on a ball of its own until the avatar picks it up, follows the hand that carries it out of every
// collision space, and flies from the hand when thrown. A thrown cannon ball blinks out on a fuse;
// an armed cauldron bursts when it ends. Items leave through their owner; one that is carried has
// left it and belongs to its carrier. Wherever it is, carried or flying, its locality position
// goes with it.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "services/re/name.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/reactions/collider.h"

namespace tal {

struct item_type;

class item_pickup : public cast_base, public collider, public mortal, public local, public point {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    static constexpr int thrown_fuse = 300;
    static constexpr int blinking_fuse = 150;

    item_pickup(std::int32_t id, const item_type& type, const Ostrel::Xfm<3, float>& transform, const vec3& velocity,
                const boost::shared_ptr<animation_events_handler>& handler);
    item_pickup(const item_pickup&) = delete;
    item_pickup& operator=(const item_pickup&) = delete;
    ~item_pickup();

    int kind() const { return m_kind; }
    // From now on the item bursts when it ends.
    void arm_burst() { m_armed = true; }
    // Puts the item at the transform without colliding; a running fuse stops.
    void hold_at(const Ostrel::Xfm<3, float>& transform);
    void throw_from(const Ostrel::Xfm<3, float>& transform, const vec3& velocity);
    // Empty spaces take its bodies out of every space: the item is held.
    void set_spaces(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                    const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space);

    tal::reaction reaction() const override;
    std::string type_name() const override { return "item_pickup"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;
    vec3 position() const override { return local::position; }

    // What tests read.
    const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_body; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& trigger() const { return m_trigger; }
    const anim_graph& graph() const { return *m_graph; }
    bool held() const { return m_held; }
    bool armed() const { return m_armed; }
    int fuse() const { return m_fuse; }

private:
    static void run(void* self) { static_cast<item_pickup*>(self)->update(); }
    static void moved(void* self, const vec3& p) { static_cast<item_pickup*>(self)->on_moved(p); }
    static void body_contact(void* self, const Ostrel::Solid::CollideInfo3&);
    static void trigger_contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    static void state_entered(void* self, anim_graph* graph, int state);
    void update();
    void expire();
    void on_moved(const vec3& p);
    void on_trigger_contact(const Ostrel::Solid::CollideInfo3& info);
    void picked_up_by(void* picker);
    void place(const Ostrel::Xfm<3, float>& transform);

    re::name m_type;
    int m_kind;
    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    Ostrel::Reference<Ostrel::Solid::Object3> m_trigger;
    Ostrel::Reference<Ostrel::Model> m_model;
    boost::shared_ptr<anim_graph> m_graph;
    Ostrel::Reference<Ostrel::Animation> m_idle;
    bool m_held = false;
    bool m_armed = false;
    bool m_ended = false;
    int m_fuse = -1;
};

// Null, with a trace line, for a type text that names none of the six items.
boost::shared_ptr<item_pickup> make_item_pickup(std::int32_t id, const std::string& type,
                                                const Ostrel::Xfm<3, float>& transform,
                                                const Ostrel::Matrix<1, 3, float>& velocity,
                                                const boost::shared_ptr<animation_events_handler>& handler);

}  // namespace tal
