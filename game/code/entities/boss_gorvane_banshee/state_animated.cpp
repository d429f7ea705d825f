/*
 * Moves a model forward through three states by giving its graph two callbacks, one that grants or
 * refuses a requested state and one that pushes the clip of the state just entered.
 */
#include "entities/boss_gorvane_banshee/state_animated.h"

#include <boost/make_shared.hpp>

namespace tal {

state_animated::state_animated(const char* model_name, const std::array<const char*, 3>& clip_names,
                               const Ostrel::Xfm<3, float>& transform)
    : m_model(Ostrel::Model::GetByName(model_name, 0)),
      m_graph(make_anim_graph({}, {}, {}))
{
    // The clips must be in place before the graph gets its first state, because on_state_entered
    // reads them.
    for (int s = idle; s <= done; ++s)
        m_clips[s] = find_clip(*m_model->GetResource(), clip_names[s]);
    m_graph->configure(m_model, {this, &state_animated::choose_transition}, {this, &state_animated::on_state_entered},
                       {});
    m_graph->set_transform(transform);
    m_graph->set_state(idle);
}

state_animated::~state_animated()
{
    // The graph's callbacks hold a plain pointer to this object, so the graph leaves its spaces
    // before the object goes.
    m_graph->leave();
}

// Returns the state to enter, or -1 to refuse. Idle grants whatever is asked, acting lets go only
// to done and only after its clip, and done is final.
int state_animated::choose_transition(void* self, int current, int requested)
{
    const anim_graph& graph = *static_cast<state_animated*>(self)->m_graph;
    switch (current) {
    case idle:
        return requested;
    case acting:
        return requested == done && graph.clip_finished() ? requested : -1;
    default:
        return -1;
    }
}

void state_animated::on_state_entered(void* self, anim_graph* graph, int state)
{
    if (state < idle || state > done)
        return;
    graph->push_clip({static_cast<state_animated*>(self)->m_clips[state], 1.0f, state == acting ? 1 : -1});
}

boost::shared_ptr<state_animated> make_state_animated(const char* model_name, const char* idle_clip,
                                                      const char* acting_clip, const char* done_clip,
                                                      const Ostrel::Xfm<3, float>& transform)
{
    return boost::make_shared<state_animated>(model_name, std::array{idle_clip, acting_clip, done_clip}, transform);
}

}  // namespace tal
