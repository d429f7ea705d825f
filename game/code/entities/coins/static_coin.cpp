/*
 * Splits a placed coin in two: static_coin holds the pickup until the coin is taken, and
 * coin_visible holds the spinning model for as long as the handle returned by activate is kept.
 * The coin itself has only a weak pointer to its visible, which collect locks to read position and
 * angle. Each activation builds a new visible with a new random spin.
 */
#include "entities/coins/static_coin.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "entities/coins/pickup_kinds.h"

namespace tal {

namespace {

Ostrel::Xfm<3, float> placed(const Ostrel::Matrix<1, 3, float>& position)
{
    Ostrel::Xfm<3, float> placement;
    placement.Identity().t = position;
    return placement;
}

}  // namespace

// Members are built in declaration order, so m_visible must stay declared before m_model_draw,
// which reads it. The model's callback is saved before draw() replaces it; otherwise draw() would
// end up calling itself.
coin_visible::coin_visible(const Ostrel::Reference<Ostrel::VisibleSpace3>& space,
                           const Ostrel::Reference<Ostrel::Model>& model, const Ostrel::Matrix<1, 3, float>& position)
    : m_visible(space, model, placed(position), placed(position)),
      m_model_draw(m_visible.GetDrawCallback()),
      m_angle(random_spin())
{
    m_visible.SetDrawCallback({this, &coin_visible::draw});
}

void coin_visible::draw(void* self, Ostrel::FragmentSorter& sorter)
{
    coin_visible& coin = *static_cast<coin_visible*>(self);
    coin.m_angle = next_spin(coin.m_angle);
    coin.m_visible.SetBasis(spin_basis(coin.m_angle));
    coin.m_model_draw.function(coin.m_model_draw.user, sorter);
}

static_coin::static_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                         const boost::shared_ptr<pickup_space>& pickups, const Ostrel::Matrix<1, 3, float>& position)
    : m_position(position),
      m_kind(kind),
      m_model(model)
{
    using namespace boost::placeholders;
    // The callbacks hold a plain pointer to this coin, so it must not change address while the
    // pickup can call them.
    m_pickup = make_pickup(pickups, position, pickup_radius, boost::bind(&static_coin::activate, this, _1, _2), kind,
                           boost::bind(&static_coin::collect, this, _1, _2, _3, _4, _5));
}

boost::shared_ptr<void> static_coin::activate(Ostrel::Reference<Ostrel::VisibleSpace3>& space,
                                              const Ostrel::Matrix<1, 3, float>& at)
{
    // The returned pointer is the only strong one, so the model disappears when the receiver lets
    // go of it.
    const boost::shared_ptr<coin_visible> shown = boost::make_shared<coin_visible>(space, m_model, at);
    m_visible = shown;
    return shown;
}

coin_info static_coin::collect(const boost::shared_ptr<particle_system>& particles,
                               const boost::shared_ptr<sound_engine>& sounds,
                               Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                               Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, float scale)
{
    // A refusal returns an empty coin_info and leaves the coin in place.
    if (refused_at_scale(m_kind, scale))
        return {};
    play_pickup_sound(sounds.get(), m_kind);
    // The lock keeps the visible alive to the end of the method, because its angle is still read
    // after die().
    const boost::shared_ptr<coin_visible> shown = m_visible.lock();
    if (!shown)
        return {};
    const Ostrel::Matrix<1, 3, float> at = shown->visible().GetTransform().t;
    start_collect_effect(*this, particles, m_kind, at, process_space, visible_space);
    die();
    return {m_kind, at, shown->angle(), m_model};
}

boost::shared_ptr<static_coin> make_static_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                                                const boost::shared_ptr<pickup_space>& pickups,
                                                const Ostrel::Matrix<1, 3, float>& position)
{
    return boost::make_shared<static_coin>(kind, model, pickups, position);
}

}  // namespace tal
