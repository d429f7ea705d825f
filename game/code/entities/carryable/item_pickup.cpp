/*
 * Runs a carryable item as two spheres and an animated model. The body collides with the world,
 * and its move callback brings the trigger, the graph and the locality position along, while the
 * trigger meets hands, reactions and death zones. Whether the item is held depends on set_spaces,
 * and enter_locality respects that. An item ends through expire, which may add a burst, or leaves
 * straight through die when it is picked up or falls out of the world.
 */
#include "entities/carryable/item_pickup.h"

#include <boost/make_shared.hpp>

#include "Solid/Space3.h"
#include "Win/Os/Trace.h"
#include "entities/carryable/item_types.h"
#include "world/dynamic_effects/dynamic_vfx.h"
#include "world/entity/picker_upper.h"
#include "world/level_particles/one_shot_effect.h"

namespace tal {

namespace {

constexpr float locality_radius = 1.0f;
constexpr float body_radius = 0.5f;
constexpr float trigger_radius = 0.55f;
constexpr std::uint32_t world_category = 0x1;
constexpr std::uint32_t trigger_category = 0x8;
constexpr std::uint32_t grabber_bit = 0x20;
constexpr std::uint32_t reaction_bit = 0x40;
constexpr std::uint32_t checkpoint_bit = 0x1000;
constexpr std::uint32_t death_zone_bit = 0x2000;
constexpr float slope_limit = 0.707f;
// Below it the item has fallen out of the world.
constexpr float lowest_height = -999.0f;
// A picked-up ball waits here, out of reach, until its carrier takes it out of the spaces.
const Ostrel::Matrix<1, 3, float> out_of_reach{0, 100, 0};
// Squared, so a speed up to about 0.1 counts as resting.
constexpr float resting_speed_squared = 0.01f;
// Out of view, an item moving at least this fast flies on.
constexpr float flying_speed_squared = 0.001f;

// The sphere starts in no space, so it touches nothing until enter_locality or set_spaces adds it.
Ostrel::Reference<Ostrel::Solid::Object3> sphere(float radius, const Ostrel::Xfm<3, float>& transform)
{
    return Ostrel::Solid::Object3::CreateIn(nullptr, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius), transform);
}

}  // namespace

item_pickup::item_pickup(std::int32_t id, const item_type& type, const Ostrel::Xfm<3, float>& transform,
                         const vec3& velocity, const boost::shared_ptr<animation_events_handler>& handler)
    : collider(id),
      local(transform.t, locality_radius),
      m_type(type.text),
      m_kind(type.kind),
      m_process(nullptr, {this, &item_pickup::run}),
      m_body(sphere(body_radius, transform)),
      m_trigger(sphere(trigger_radius, transform)),
      m_model(Ostrel::Model::GetByName(type.model_file, 0)),
      m_graph(make_anim_graph(nullptr, make_dynamic_vfx(), handler)),
      m_idle(find_clip(*m_model->GetResource(), "Idle"))
{
    touched = this;
    m_body->SetCollideMask(world_category);
    m_body->SetCategoryMask(world_category);
    m_body->SetMass(1.0f);
    m_body->SetSlopeLimit(slope_limit);
    m_body->SetFriction(true);
    m_body->SetVelocity(velocity);
    m_body->SetMoveCallback({this, &item_pickup::moved});
    m_body->SetCollideCallback({this, &item_pickup::body_contact});

    m_trigger->SetCollideMask(grabber_bit | reaction_bit | death_zone_bit);
    m_trigger->SetCategoryMask(trigger_category);
    m_trigger->SetGravityEnabled(false);
    m_trigger->SetUserData(static_cast<cast_base*>(this));
    m_trigger->SetCollideCallback({this, &item_pickup::trigger_contact});

    // The callback has to be in place before set_state(0), because state_entered is what pushes
    // the idle clip.
    m_graph->configure(m_model, {}, {this, &item_pickup::state_entered}, {});
    m_graph->set_state(0);
    m_graph->set_transform(transform);
}

item_pickup::~item_pickup()
{
    // The spheres are reference counted and may outlive the item, so no callback or user data may
    // keep pointing at it.
    for (const auto& each : {m_body, m_trigger}) {
        each->SetCollideCallback({});
        each->SetMoveCallback({});
        each->SetUserData(nullptr);
        each->SetSpace(nullptr);
    }
    m_graph->leave();
}

// Writes body, trigger, graph and locality position together, so they agree without waiting for a
// step to call on_moved.
void item_pickup::place(const Ostrel::Xfm<3, float>& transform)
{
    m_body->SetTransform(transform);
    m_trigger->SetPosition(transform.t);
    m_graph->set_transform(transform);
    local::position = transform.t;
}

void item_pickup::hold_at(const Ostrel::Xfm<3, float>& transform)
{
    place(transform);
    // A fuse of -1 means none is lit. An item caught at 100 goes back to -1 and loses the flicker
    // that update started at 150.
    if (m_fuse != -1) {
        m_fuse = -1;
        m_graph->set_flicker(1, 0);
    }
}

void item_pickup::throw_from(const Ostrel::Xfm<3, float>& transform, const vec3& velocity)
{
    place(transform);
    m_body->SetVelocity(velocity);
    // Only a cannon ball gets a fuse. From 300 it reaches 150 after 150 updates, where the flicker
    // starts, and 0 after 300, where the item expires.
    if (m_kind == item_cannonball)
        m_fuse = thrown_fuse;
}

void item_pickup::set_spaces(const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                             const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // The body space alone decides this. While it is set, enter_locality keeps the spheres out of
    // the level, so a carried item does not collide in the hand.
    m_held = !body_space;
    m_body->SetSpace(body_space);
    m_trigger->SetSpace(trigger_space);
}

tal::reaction item_pickup::reaction() const
{
    // At rest the item answers with its type name, which item_kind_of turns back into a kind. In
    // motion it answers as a blow instead, and crystals count as projectiles too.
    if (Ostrel::LengthSquared(m_trigger->GetVelocity()) <= resting_speed_squared)
        return tal::reaction(m_type);
    return m_kind == item_cauldron ? cauldron_reaction() : projectile_reaction();
}

void item_pickup::enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                 Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                                 Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                 Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    if (!m_held) {
        m_body->SetSpace(body_space);
        m_trigger->SetSpace(trigger_space);
    }
    m_process.SetSpace(process_space);
    m_graph->enter(process_space, visible_space, body_space, trigger_space);
}

void item_pickup::leave_locality()
{
    // A fast item keeps its spheres and its process, so it goes on colliding and its fuse goes on
    // burning. Only the graph leaves in both cases.
    if (Ostrel::LengthSquared(m_body->GetVelocity()) < flying_speed_squared) {
        m_body->SetSpace(nullptr);
        m_trigger->SetSpace(nullptr);
        m_process.SetSpace(nullptr);
    }
    m_graph->leave();
}

void item_pickup::update()
{
    m_graph->update();
    // At -1 or 0 the count stands still. Nothing may use the item after expire, since die can
    // release the last reference to it.
    if (m_fuse > 0 && --m_fuse == 0) {
        expire();
        return;
    }
    if (m_fuse == blinking_fuse)
        m_graph->set_flicker(2, 2);
}

void item_pickup::expire()
{
    // Contacts of both spheres may end the item in one step: it bursts once.
    if (m_ended)
        return;
    // Set only here: picked_up_by calls die directly, so an item that has been carried can still
    // expire after a throw.
    m_ended = true;
    const boost::shared_ptr<particle_system> particles =
        m_graph->handler ? m_graph->handler->particle_system() : boost::shared_ptr<particle_system>();
    // If one of these is missing the item ends without the effect. The spawn comes before die,
    // which may release the item.
    if (m_graph->collision_space && m_armed && particles && keeper) {
        Ostrel::Xfm<3, float> at;
        at.basis = m_body->basis;
        at.t = m_body->GetPosition();
        spawn(make_particle_emitter_effect(particles, "Full_Cauldron_Burst", at, m_graph->process_space,
                                           m_graph->visible_space));
    }
    die();
}

void item_pickup::on_moved(const vec3& p)
{
    // The trigger still stands where the last step left it.
    if (m_trigger->GetPosition().y < lowest_height) {
        // The check lags by one move: a step from -998 to -1000 still updates everything, and the
        // next one ends the item.
        die();
        return;
    }
    m_trigger->SetPosition(p);
    m_graph->set_position(p);
    local::position = p;
}

// An unarmed item just collides; an armed one ends at its first body contact.
void item_pickup::body_contact(void* self, const Ostrel::Solid::CollideInfo3&)
{
    item_pickup& item = *static_cast<item_pickup*>(self);
    if (item.m_armed)
        item.expire();
}

void item_pickup::trigger_contact(void* self, const Ostrel::Solid::CollideInfo3& info)
{
    static_cast<item_pickup*>(self)->on_trigger_contact(info);
}

void item_pickup::on_trigger_contact(const Ostrel::Solid::CollideInfo3& info)
{
    // A contact with the grabber bit never reaches the cauldron branch. If it has no collider, or
    // its reaction has no user, it still goes on to the death zone test.
    if (info.bits & grabber_bit) {
        if (const collider* other = info.other ? collider_of(*info.other) : nullptr) {
            const tal::reaction offer = other->reaction();
            // Only an empty hand grabs.
            if (offer.strength != 0.0f)
                return;
            if (offer.user) {
                picked_up_by(offer.user);
                return;
            }
        }
    } else if ((info.bits & reaction_bit) && !(info.bits & checkpoint_bit) && m_kind == item_cauldron) {
        // Arming first lets expire burst a cauldron that nobody had armed.
        m_armed = true;
        expire();
        return;
    }
    if (info.bits & death_zone_bit)
        expire();
}

// The picker must have been stored as a picker_upper pointer, as the cast below checks nothing.
// The pointer from die keeps the item alive until exchange takes it; a null one means there is
// nothing to hand over.
void item_pickup::picked_up_by(void* picker)
{
    m_body->SetPosition(out_of_reach);
    const boost::shared_ptr<const mortal> kept = die();
    if (!kept)
        return;
    const boost::shared_ptr<item_pickup> self =
        boost::const_pointer_cast<item_pickup>(boost::static_pointer_cast<const item_pickup>(kept));
    // What the picker gives up in exchange is dropped: a hand that grabs is empty.
    static_cast<picker_upper*>(picker)->exchange(self);
}

void item_pickup::state_entered(void* self, anim_graph* graph, int state)
{
    if (state == 0)
        graph->push_clip({static_cast<item_pickup*>(self)->m_idle, 1.0f, -1});
}

boost::shared_ptr<item_pickup> make_item_pickup(std::int32_t id, const std::string& type,
                                                const Ostrel::Xfm<3, float>& transform,
                                                const Ostrel::Matrix<1, 3, float>& velocity,
                                                const boost::shared_ptr<animation_events_handler>& handler)
{
    const item_type* known = find_item_type(type);
    if (known == nullptr) {
        Ostrel::Trace("No item of pickup type \"%s\"", type.c_str());
        return {};
    }
    // The entry lies in a table that lasts as long as the program, so the reference stays valid.
    return boost::make_shared<item_pickup>(id, *known, transform, velocity, handler);
}

}  // namespace tal
