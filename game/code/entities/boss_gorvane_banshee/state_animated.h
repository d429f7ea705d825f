#pragma once
// A figure of the Gorvane banshee's fight: a model that idles, plays one clip through, then loops
// its last clip for good. Its owner updates it and asks for the next state; it has no collision.

#include <array>
#include <boost/shared_ptr.hpp>

#include "Gfx/Animation/Animation.h"
#include "Gfx/Model/Model.h"
#include "Win/Math/Xfm.h"
#include "world/anim_graph/anim_graph.h"

namespace tal {

class state_animated {
public:
    enum state { idle = 0, acting = 1, done = 2 };

    // The clips of the three states, in order.
    state_animated(const char* model_name, const std::array<const char*, 3>& clip_names,
                   const Ostrel::Xfm<3, float>& transform);
    state_animated(const state_animated&) = delete;
    state_animated& operator=(const state_animated&) = delete;
    ~state_animated();

    anim_graph& graph() { return *m_graph; }
    const anim_graph& graph() const { return *m_graph; }

    // Whether its graph has been put into a level's spaces.
    bool entered = false;

private:
    static int choose_transition(void* self, int current, int requested);
    static void on_state_entered(void* self, anim_graph* graph, int state);

    Ostrel::Reference<Ostrel::Model> m_model;
    std::array<Ostrel::Reference<Ostrel::Animation>, 3> m_clips;
    boost::shared_ptr<anim_graph> m_graph;
};

boost::shared_ptr<state_animated> make_state_animated(const char* model_name, const char* idle_clip,
                                                      const char* acting_clip, const char* done_clip,
                                                      const Ostrel::Xfm<3, float>& transform);

}  // namespace tal
