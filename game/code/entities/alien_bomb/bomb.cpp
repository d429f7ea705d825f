/*
 * Runs a thrown sphere from launch to explosion. The constructor puts the body, the graph and the
 * process into the given spaces. From then on the physics body leads, with moved() copying its
 * position to the graph, while run() calls update() to count down the fuse. When the fuse runs
 * out, update() asks the graph for the explode state, and once that state's clip has finished the
 * bomb dies. reaction() reads the same graph state, so the stronger knock starts with the state
 * change and not with the fuse.
 */
#include "entities/alien_bomb/bomb.h"

#include "Gfx/Model/Model.h"
#include "Solid/Space3.h"
#include "Win/Os/Memory.h"
#include "entities/enemy_frame/enemy_shapes.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

struct state_clip {
    const char* name;
    int loops;
};

// Indexed by state_id, so the order must match the enum. Explode has to be a clip that ends,
// because update() waits for clip_finished() before the bomb dies.
constexpr state_clip clips[bomb::state_count] = {{"Idle", -1}, {"Explode", 1}};

constexpr std::uint32_t world_category = 0x1;
constexpr float slope_limit = 0.707f;

void no_contact(const Ostrel::Solid::CollideInfo3&) {}

Ostrel::Xfm<3, float> placed_at(const Ostrel::Matrix<1, 3, float>& position)
{
    Ostrel::Xfm<3, float> at = Ostrel::Xfm<3, float>().Identity();
    at.t = position;
    return at;
}

}  // namespace

bomb::bomb(int id, const vec3& start, const vec3& velocity,
           const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
           const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
           const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
           const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
           const boost::shared_ptr<animation_events_handler>& handler)
    : collider(id),
      cast_base{cast_identity, this},
      m_process(nullptr, {this, &bomb::run}),
      m_graph(make_anim_graph(build_model_collision(enemy_shapes::regular, this, &no_contact), make_dynamic_vfx(),
                              handler)),
      m_body(Ostrel::Solid::Object3::CreateIn(body_space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius),
                                              placed_at(start)))
{
    m_body->SetCategoryMask(0);
    m_body->SetCollideMask(world_category);
    m_body->SetMass(100000.0f);
    m_body->SetSlopeLimit(slope_limit);
    m_body->SetVelocity(velocity);
    m_body->SetUserData(static_cast<cast_base*>(this));
    m_body->SetMoveCallback({this, &bomb::moved});

    const Ostrel::Reference<Ostrel::Model> model = Ostrel::Model::GetByName("Bomb.model", 0);
    // The clips must be found before set_state() below, since on_state_entered() reads m_clips.
    for (int state = 0; state < state_count; ++state)
        m_clips[state] = find_clip(*model->GetResource(), clips[state].name);
    m_graph->configure(model, {this, &bomb::choose_transition}, {this, &bomb::on_state_entered},
                       {nullptr, &no_op_entity_callback});
    m_graph->set_position(start);
    m_graph->set_state(idle);
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
    // Comes last, so that update() cannot run on a half-built graph.
    m_process.SetSpace(process_space);
}

bomb::~bomb()
{
    // The body can outlive the bomb through body(), so its callback and user data must not keep
    // pointing here.
    m_body->SetMoveCallback({});
    m_body->SetUserData(nullptr);
    m_body->SetSpace(nullptr);
    m_graph->leave();
}

tal::reaction bomb::reaction() const
{
    if (m_graph->state() == explode)
        return knockaway_reaction(10.0f, {1.0f, 0, 0});
    return knockaway_reaction(1.0f, {0.5f, 0, 0});
}

void bomb::update()
{
    m_graph->update();
    // The fuse goes on below zero, so testing for exactly zero makes the request once: starting
    // from 150, on the 150th update.
    if (--m_fuse == 0)
        m_graph->request_state(explode);
    if (m_graph->state() == explode && m_graph->clip_finished())
        die();
}

void bomb::moved(void* self, const vec3& position)
{
    static_cast<bomb*>(self)->m_graph->set_position(position);
}

// An explosion is for good.
int bomb::choose_transition(void*, int current, int requested)
{
    return current == explode ? -1 : requested;
}

void bomb::on_state_entered(void* self, anim_graph* graph, int state)
{
    graph->push_clip({static_cast<bomb*>(self)->m_clips[state], 1.0f, clips[state].loops});
}

boost::shared_ptr<bomb> make_bomb(int id, const Ostrel::Matrix<1, 3, float>& start,
                                  const Ostrel::Matrix<1, 3, float>& velocity,
                                  const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                  const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                  const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                  const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                  const boost::shared_ptr<animation_events_handler>& handler)
{
    // The caller must keep the pointer, as dropping the last one runs the destructor and takes the
    // bomb out of the world.
    return boost::shared_ptr<bomb>(new (Ostrel::AllocTag{"bomb"}) bomb(
        id, start, velocity, process_space, visible_space, body_space, trigger_space, handler));
}

}  // namespace tal
