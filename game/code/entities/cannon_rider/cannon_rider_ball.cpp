/*
 * Sends a ball off in a straight line and lets whatever it touches ask for a push. The flight
 * sphere does the moving: without gravity and friction it keeps its starting velocity, and its
 * move callback carries the hurt sphere and the model along. The hurt sphere sits in the trigger
 * space, where a toucher reaches the ball's reaction through the user data.
 */
#include "Gfx/Model/Model.h"
#include "Solid/Space3.h"
#include "entities/cannon_rider/cannon_rider.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float radius = 0.5f;
constexpr std::uint32_t avatar_reaction_category = 0x1;
constexpr std::uint32_t hurt_category = 0x200;

Ostrel::Xfm<3, float> placed_at(const Ostrel::Matrix<1, 3, float>& position)
{
    Ostrel::Xfm<3, float> at = Ostrel::Xfm<3, float>().Identity();
    at.t = position;
    return at;
}

}  // namespace

cannon_rider::cannon_ball::cannon_ball(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                       const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                       const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, const vec3& start,
                                       const vec3& velocity, int id)
    : cast_base{cast_identity, this},
      collider(id),
      m_flight(Ostrel::Solid::Object3::CreateIn(body_space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius),
                                                placed_at(start))),
      m_hurt(Ostrel::Solid::Object3::CreateIn(trigger_space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius),
                                              placed_at(start))),
      m_model(visible_space, Ostrel::Model::GetByName("Cannon_Ball.model", 0), placed_at(start), placed_at(start))
{
    // User data is untyped, so the exact cast_base pointer goes in; a plain this could have
    // another address, since the ball has several bases.
    m_flight->SetUserData(static_cast<cast_base*>(this));
    m_flight->SetGravityEnabled(false);
    m_flight->SetFriction(false);
    m_flight->SetVelocity(velocity);
    m_flight->SetMoveCallback({this, &cannon_ball::moved});
    m_hurt->SetUserData(static_cast<cast_base*>(this));
    m_hurt->SetCollideMask(avatar_reaction_category);
    m_hurt->SetCategoryMask(hurt_category);
    m_hurt->SetMass(0.0f);
}

cannon_rider::cannon_ball::~cannon_ball()
{
    // The spheres are reference counted and may outlive the ball, so its raw pointers are taken
    // out of them first.
    m_flight->SetMoveCallback({});
    for (const auto& each : {m_flight, m_hurt}) {
        each->SetUserData(nullptr);
        each->SetSpace(nullptr);
    }
}

tal::reaction cannon_rider::cannon_ball::reaction() const
{
    return push_reaction(10.0f, {0.8f, 0, 0});
}

// Here self is the cannon_ball pointer given to SetMoveCallback, not the cast_base pointer kept as
// user data.
void cannon_rider::cannon_ball::moved(void* self, const vec3& position)
{
    auto* ball = static_cast<cannon_ball*>(self);
    ball->m_hurt->SetPosition(position);
    ball->m_model.SetPosition(position);
}

}  // namespace tal
