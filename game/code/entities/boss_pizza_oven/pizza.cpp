/*
 * Moves a thrown pizza and notices when it has struck something. The solid engine drives it: the
 * flying body carries the velocity, and its move callback runs on_moved, which brings the model,
 * the lower body and, later, the ground body along. The collide callback just clears m_alive, so
 * the owner has to poll alive() and drop the pizza itself. The destructor detaches the callbacks
 * before it takes the bodies out of their spaces.
 */
#include "entities/boss_pizza_oven/pizza.h"

#include "Gfx/Model/Model.h"
#include "Solid/Space3.h"
#include "Win/Os/Memory.h"
#include "world/reactions/reaction.h"

namespace tal {

namespace {

constexpr float body_radius = 0.375f;
constexpr float ground_radius = 0.45f;
constexpr float lower_drop = 1.0f;
constexpr float strength = 10.0f;
// What the flying and lower bodies meet, and what they are.
constexpr std::uint32_t struck_categories = 0x41;
constexpr std::uint32_t pizza_category = 0x200;
constexpr std::uint32_t ground_collide = 0x1;
constexpr std::uint32_t ground_category = 0x2;
// The bit of the matched mask that spends the pizza.
constexpr std::uint32_t spent_bit = 0x1;
// Radians: about 9 degrees a move, so 40 moves make a full turn.
constexpr float spin_per_move = 0.1570795f;
constexpr float model_scale = 1.5f;

Ostrel::Xfm<3, float> placed_at(const Ostrel::Matrix<1, 3, float>& position)
{
    Ostrel::Xfm<3, float> at = Ostrel::Xfm<3, float>().Identity();
    at.t = position;
    return at;
}

}  // namespace

pizza::pizza(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
             const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
             const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space, const vec3& position, const vec3& velocity,
             std::int32_t id)
    : collider(id),
      cast_base{cast_identity, this},
      m_flying(Ostrel::Solid::Object3::CreateIn(
          trigger_space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, body_radius), placed_at(position))),
      m_lower(Ostrel::Solid::Object3::CreateIn(trigger_space,
                                               Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, body_radius),
                                               placed_at(position - vec3{0, lower_drop, 0}))),
      m_model(visible_space, Ostrel::Model::GetByName(model_name, 0), placed_at(position), placed_at(position)),
      m_body_space(body_space)
{
    // The ground body does not exist yet; on_moved gives it masks of its own.
    for (const auto& body : {m_flying, m_lower}) {
        take_contacts(*body);
        body->SetCollideMask(struck_categories);
        body->SetCategoryMask(pizza_category);
    }
    m_flying->SetVelocity(velocity);
    // The lower body gets no velocity: this callback is what keeps it under the flying one.
    m_flying->SetMoveCallback({this, &pizza::moved});
}

pizza::~pizza()
{
    // Other holders of a reference can keep a body past the pizza's end, so no callback or user
    // data may go on pointing here.
    m_flying->SetMoveCallback({});
    for (const auto& body : {m_flying, m_lower, m_ground}) {
        // m_ground is still empty if the pizza goes before its ground body was made.
        if (!body)
            continue;
        body->SetCollideCallback({});
        body->SetUserData(nullptr);
        body->SetSpace(nullptr);
    }
}

tal::reaction pizza::reaction() const
{
    return standard_reaction(strength);
}

Ostrel::Xfm<3, float> pizza::transform() const
{
    Ostrel::Xfm<3, float> at = placed_at(m_flying->GetPosition());
    // The model's spin and 1.5 scale are not part of this basis; they are applied in on_moved to
    // the model alone.
    at.basis = m_flying->basis;
    return at;
}

// Contacts are reported and never resolved: nothing pushes the pizza off its line.
void pizza::take_contacts(Ostrel::Solid::Object3& body)
{
    body.SetCollideCallback({this, &pizza::touched});
    // With several base classes the cast_base part can lie at another address than the pizza
    // itself, so the pointer is converted before it is stored.
    body.SetUserData(static_cast<cast_base*>(this));
    body.SetMass(0.0f);
    body.SetGravityEnabled(false);
    body.SetFriction(false);
}

void pizza::touched(void* self, const Ostrel::Solid::CollideInfo3& contact)
{
    // Matched bits of 0x40 alone leave the pizza alive, 0x41 spend it. Nothing sets m_alive back
    // to true.
    if (contact.bits & spent_bit)
        static_cast<pizza*>(self)->m_alive = false;
}

void pizza::on_moved(const vec3& p)
{
    m_spin += spin_per_move;
    // The basis starts from identity on each move, so the summed angle and the scale are applied
    // once and do not build up.
    Ostrel::Xfm<3, float> shown = placed_at(p);
    shown.basis.YawRotation(m_spin);
    for (auto& row : shown.basis.m)
        for (float& element : row)
            element *= model_scale;
    m_model.SetTransform(shown);
    m_lower->SetPosition(p - vec3{0, lower_drop, 0});
    const int before = m_steps++;
    // before holds the moves already counted, so the ground body is made on the call that finds 60
    // of them, the 61st.
    if (before == ground_delay) {
        m_ground = Ostrel::Solid::Object3::CreateIn(
            m_body_space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, ground_radius), placed_at(p));
        take_contacts(*m_ground);
        m_ground->SetCollideMask(ground_collide);
        m_ground->SetCategoryMask(ground_category);
    }
    // m_steps is already 61 on the call that makes the body, so m_ground is never used here while
    // empty.
    if (m_steps > ground_delay)
        m_ground->SetPosition(p);
}

boost::shared_ptr<pizza> make_pizza(const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                    const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                    const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                    const Ostrel::Matrix<1, 3, float>& position,
                                    const Ostrel::Matrix<1, 3, float>& velocity, std::int32_t id)
{
    return boost::shared_ptr<pizza>(new (Ostrel::AllocTag{"boss_pizza_oven"})
                                        pizza(visible_space, body_space, trigger_space, position, velocity, id));
}

}  // namespace tal
