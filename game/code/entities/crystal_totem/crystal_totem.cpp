/*
 * Runs a totem that holds one item and can play a beam for a crystal. Contacts of its collision
 * shapes reach on_contact, whose bits decide between taking an item from the other collider's user
 * and giving the held one away. m_held_item and m_held_kind change together, and kind 0 means
 * empty. The kind selects the reaction offered to others and the animation state that set_lit
 * requests.
 */
#include "entities/crystal_totem/crystal_totem.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "entities/carryable/item_pickup.h"
#include "entities/carryable/item_types.h"
#include "world/dynamic_collision/dynamic_collision.h"
#include "world/dynamic_effects/dynamic_vfx.h"
#include "world/entity/picker_upper.h"
#include "world/level_names/reaction_kinds.h"

namespace tal {

namespace {

// Every sphere kind of the model but the world sphere.
constexpr std::uint32_t shape_kinds = 0x1fc;
constexpr std::uint32_t placing_bit = 0x20;
constexpr std::uint32_t taking_bit = 0x4;
constexpr int idle_state = 0;
// By state: idle, then the beam of each crystal kind.
const char* const clip_names[] = {"Totem_Idle", "Beam_Red", "Beam_Green", "Beam_Blue", "Beam_Yellow"};

}  // namespace

crystal_totem::crystal_totem(const Ostrel::Xfm<3, float>& transform, std::int32_t id,
                             const boost::shared_ptr<animation_events_handler>& handler)
    : collider(id),
      m_model(Ostrel::Model::GetByName(model_name, 0))
{
    touched = this;
    // The index is the state number, as in clip_names. The clips are found before the graph
    // receives state_entered, which reads them.
    for (int s = 0; s < 5; ++s)
        m_clips[s] = find_clip(*m_model->GetResource(), clip_names[s]);
    using namespace boost::placeholders;
    m_graph =
        make_anim_graph(build_model_collision(shape_kinds, this, boost::bind(&crystal_totem::on_contact, this, _1)),
                        make_dynamic_vfx(), handler);
    m_graph->configure(m_model, {}, {this, &crystal_totem::state_entered}, {});
    m_graph->set_state(idle_state);
    m_graph->set_transform(transform);
}

// The graph's callbacks point at this totem, so it leaves its spaces before the members are
// destroyed.
crystal_totem::~crystal_totem()
{
    m_graph->leave();
}

// A crystal's kind number is used directly as the state, so the kinds must keep the order of
// clip_names. An empty totem or another item stays idle even when lit.
void crystal_totem::set_lit(bool lit)
{
    const bool crystal = m_held_kind >= item_crystal_red && m_held_kind <= item_crystal_yellow;
    m_graph->request_state(lit && crystal ? m_held_kind : idle_state);
}

void crystal_totem::update()
{
    // The graph goes first, so the item is placed by the transform of this update.
    m_graph->update();
    if (m_held_item)
        hold_item();
}

void crystal_totem::enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                          const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                          const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                          const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space)
{
    // A null process space is a request to leave.
    if (process_space)
        m_graph->enter(process_space, visible_space, body_space, trigger_space);
    else
        m_graph->leave();
}

void crystal_totem::leave()
{
    m_graph->leave();
}

tal::reaction crystal_totem::reaction() const
{
    return m_held_kind != 0 ? totem_pickup_reaction() : totem_dropoff_reaction();
}

void crystal_totem::hold_item()
{
    Ostrel::Xfm<3, float> above = m_graph->transform();
    // Raised along the world's y axis, however the totem is turned.
    above.t.y += hold_height;
    m_held_item->hold_at(above);
}

void crystal_totem::on_contact(const Ostrel::Solid::CollideInfo3& info)
{
    const collider* other = info.other ? collider_of(*info.other) : nullptr;
    if (other == nullptr)
        return;
    // Placing wins when both bits are set, so one contact cannot put an item down and hand it
    // straight back.
    if (info.bits & placing_bit)
        take_from(other->reaction());
    else if (info.bits & taking_bit)
        give_to(other->reaction());
}

// Needs an empty totem and a nonzero strength for placing. The cast is unchecked, so the offer's
// user must be a picker_upper. A user with empty hands yields no item, and the kind then stays 0.
void crystal_totem::take_from(const tal::reaction& offer)
{
    if (offer.user == nullptr || m_held_kind != 0 || offer.strength_for(reaction_kind::place_item_totem) == 0.0f)
        return;
    m_held_item = static_cast<picker_upper*>(offer.user)->exchange({});
    // The placer sends its item's kind as the strength.
    m_held_kind = m_held_item ? int(offer.strength) : 0;
    if (m_held_item)
        hold_item();
}

void crystal_totem::give_to(const tal::reaction& offer)
{
    if (offer.user == nullptr || m_held_kind == 0)
        return;
    picker_upper& taker = *static_cast<picker_upper*>(offer.user);
    // The exchange puts the held item into the taker's hands and returns what was there, so an
    // empty result means the item has been handed over.
    const boost::shared_ptr<item_pickup> given_up = taker.exchange(m_held_item);
    if (given_up) {
        // Hands already full: nothing changes hands, so that their item is not lost.
        taker.exchange(given_up);
        return;
    }
    // Kind and item are cleared together, and the idle state ends the beam of the crystal that
    // left.
    m_held_kind = 0;
    m_graph->request_state(idle_state);
    m_held_item.reset();
}

void crystal_totem::state_entered(void* self, anim_graph* graph, int state)
{
    // The bounds match the five clips; a state outside them pushes none.
    if (state >= 0 && state < 5)
        graph->push_clip({static_cast<crystal_totem*>(self)->m_clips[state], 1.0f, -1});
}

boost::shared_ptr<crystal_totem> make_crystal_totem(const Ostrel::Xfm<3, float>& transform, std::int32_t id,
                                                    const boost::shared_ptr<animation_events_handler>& handler)
{
    return boost::make_shared<crystal_totem>(transform, id, handler);
}

}  // namespace tal
