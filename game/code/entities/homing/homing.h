#pragma once
// The vacuum base: it opens and closes in front of its home and releases a vacuum enemy, its
// chaser. When its chaser is gone it closes and releases another. A blow on the base puts it out
// of the level for good; its chaser goes on. Its point is its chaser's position, which the
// vacuum's looping sound follows.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Solid/Space3.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/entity/target.h"
#include "world/reactions/collider.h"

namespace tal {

class chaser;
class animation_events_handler;

class homing : public cast_base, public collider, public mortal, public local, public point {
public:
    enum state_id { rest = 0, close = 7, open = 8 };

    // Closer than this (squared) the avatar is near home.
    static constexpr float near_home_squared = 25.0f;

    homing(const boost::shared_ptr<animation_events_handler>& handler, int id, const Ostrel::Xfm<3, float>& transform,
           const boost::weak_ptr<const target>& avatar);
    ~homing();
    homing(const homing&) = delete;
    homing& operator=(const homing&) = delete;

    tal::reaction reaction() const override;
    std::string type_name() const override { return "homing"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;
    // The chaser's body, or the no-position marker without one.
    Ostrel::Matrix<1, 3, float> position() const override;

    // A new chaser at home, handed to the owner; in the level at once when the base is.
    void spawn_chaser();

    int state() const { return m_graph->state(); }
    bool active() const { return m_active; }
    bool closed() const { return m_closed; }
    boost::shared_ptr<tal::chaser> current_chaser() const { return m_chaser.lock(); }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_model; }

private:
    static void run(void* self) { static_cast<homing*>(self)->update(); }
    void update();
    void update_rest();
    bool avatar_near_home() const;
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Process m_process;
    boost::shared_ptr<anim_graph> m_graph;
    Ostrel::Reference<Ostrel::Model> m_model;
    Ostrel::Reference<Ostrel::Animation> m_close;
    Ostrel::Reference<Ostrel::Animation> m_open;
    Ostrel::Matrix<1, 3, float> m_position;
    boost::weak_ptr<const target> m_target;
    boost::weak_ptr<tal::chaser> m_chaser;
    bool m_closed = false;
    bool m_active = true;
};

boost::shared_ptr<homing> make_homing(const boost::shared_ptr<animation_events_handler>& handler, int id,
                                      const Ostrel::Xfm<3, float>& transform,
                                      const boost::weak_ptr<const target>& avatar);

}  // namespace tal
