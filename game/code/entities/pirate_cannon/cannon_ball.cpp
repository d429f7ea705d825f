/*
 * Flies a ball as two spheres and a model: a small body that the physics moves against the world,
 * and a wide trigger sphere and the model, which on_moved() drags after it. A separate process
 * counts frames through age(). Either path can end the flight with die(), by height or by age.
 */
#include "entities/pirate_cannon/cannon_ball.h"

#include <boost/make_shared.hpp>

#include "Gfx/Model/Model.h"
#include "Solid/Space3.h"

namespace tal {

namespace {

constexpr float flight_radius = 0.5f;
constexpr float hit_radius = 1.5f;
constexpr std::uint32_t world_category = 0x1;
// It strikes the world's and the entities' reaction shapes as an entity's hit shape.
constexpr std::uint32_t struck_categories = 0x41;
constexpr std::uint32_t hit_category = 0x200;
constexpr float lowest_height = -100.0f;

Ostrel::Xfm<3, float> placed_at(const Ostrel::Matrix<1, 3, float>& position)
{
    Ostrel::Xfm<3, float> at = Ostrel::Xfm<3, float>().Identity();
    at.t = position;
    return at;
}

}  // namespace

cannon_ball::cannon_ball(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                         const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                         const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                         const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const vec3& position,
                         const vec3& velocity, std::int32_t id)
    : collider(id),
      m_process(process_space, {this, &cannon_ball::run}),
      m_flight(Ostrel::Solid::Object3::CreateIn(
          body_space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, flight_radius), placed_at(position))),
      m_hit(Ostrel::Solid::Object3::CreateIn(trigger_space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, hit_radius),
                                             placed_at(position))),
      m_model(visible_space, Ostrel::Model::GetByName(model_name, 0), placed_at(position), placed_at(position))
{
    touched = this;
    // The flying body has no category of its own and collides with the world's category only;
    // striking entities is left to the wide sphere.
    m_flight->SetCategoryMask(0);
    m_flight->SetCollideMask(world_category);
    m_flight->SetGravityEnabled(false);
    m_flight->SetFriction(false);
    m_flight->SetVelocity(velocity);
    m_flight->SetMoveCallback({this, &cannon_ball::moved});
    // The class has several bases whose addresses can differ, so the pointer is stored as
    // cast_base and has to be read back as that same type.
    m_flight->SetUserData(static_cast<cast_base*>(this));

    m_hit->SetCollideMask(struck_categories);
    m_hit->SetCategoryMask(hit_category);
    m_hit->SetMass(0.0f);
    m_hit->SetUserData(static_cast<cast_base*>(this));
}

cannon_ball::~cannon_ball()
{
    // The bodies are reference counted and may outlive the ball, so the callback and user data
    // that hold its bare address are cleared as they leave their spaces.
    m_flight->SetMoveCallback({});
    for (const auto& each : {m_flight, m_hit}) {
        each->SetUserData(nullptr);
        each->SetSpace(nullptr);
    }
}

void cannon_ball::on_moved(const vec3& p)
{
    m_hit->SetPosition(p);
    m_model.SetPosition(p);
    if (p.y < lowest_height)
        die();
}

void cannon_ball::age()
{
    // The count is compared before it is raised: calls 1 to 121 see 0 to 120 and pass, and call
    // 122 sees 121 and ends the ball.
    if (m_frames++ >= flight_steps)
        die();
}

boost::shared_ptr<cannon_ball> make_cannon_ball(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                                const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                                const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                                const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                                const Ostrel::Matrix<1, 3, float>& position,
                                                const Ostrel::Matrix<1, 3, float>& velocity, std::int32_t id)
{
    return boost::make_shared<cannon_ball>(process_space, body_space, trigger_space, visible_space, position, velocity,
                                           id);
}

}  // namespace tal
