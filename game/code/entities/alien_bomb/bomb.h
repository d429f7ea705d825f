#pragma once
// The thrown bomb of the alien device and the toaster: a ballistic sphere with a fuse of 150
// frames that then explodes and is gone. Touching it knocks the avatar away, hard once it
// explodes. Whoever throws it hands it to an owner; it enters the thrower's spaces at once.

#include <boost/shared_ptr.hpp>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Process/Process.h"
#include "Solid/Object3.h"
#include "world/anim_graph/anim_graph.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class animation_events_handler;

class bomb : public collider, public cast_base, public mortal {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    enum state_id { idle, explode, state_count };

    static constexpr int fuse_frames = 150;
    static constexpr float radius = 0.3f;

    bomb(int id, const vec3& start, const vec3& velocity, const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
         const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
         const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
         const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
         const boost::shared_ptr<animation_events_handler>& handler);
    bomb(const bomb&) = delete;
    bomb& operator=(const bomb&) = delete;
    ~bomb();

    tal::reaction reaction() const override;

    int state() const { return m_graph->state(); }
    int fuse() const { return m_fuse; }
    const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_body; }

private:
    static void run(void* self) { static_cast<bomb*>(self)->update(); }
    void update();
    static void moved(void* self, const vec3& position);
    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Process m_process;
    int m_fuse = fuse_frames;
    boost::shared_ptr<anim_graph> m_graph;
    Ostrel::Reference<Ostrel::Animation> m_clips[state_count];
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
};

boost::shared_ptr<bomb> make_bomb(int id, const Ostrel::Matrix<1, 3, float>& start,
                                  const Ostrel::Matrix<1, 3, float>& velocity,
                                  const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                  const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                  const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                  const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                  const boost::shared_ptr<animation_events_handler>& handler);

}  // namespace tal
