/*
 * Carries a thrown coin from launch to its end. The constructor registers a pickup and a physics
 * body; the body's move callback then drags pickup and model along, and the draw callback spins
 * the model, drops the body once it rests and starts the blinking once the coin has expired.
 * Expiry is tested in two places, on movement for a coin not in a visible space and on drawing for
 * a shown one. Being collected ends the coin earlier.
 */
#include "entities/coins/launched_coin.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "Solid/Space3.h"
#include "entities/coins/pickup_kinds.h"
#include "world/fader/fader.h"
#include "world/level_names/pickup_kinds.h"

namespace tal {

namespace {

constexpr float body_radius = 0.3f;
// The body rests on the world only.
constexpr std::uint32_t world_category = 1;
constexpr float slope_limit = 0.707f;
// Compared with a squared length, so it stands for a speed of 0.1.
constexpr float resting_speed_squared = 0.01f;
// Never culled: a coin flies far from where it was shown first.
constexpr float unbounded_radius = 3.4028235e38f;

}  // namespace

// The launch frame is the zero of the coin's age. elapsed() subtracts it unsigned, so the age
// survives a wrap of the frame counter: launched at 0xFFFFFFF0 and read at 0x10, it gives 32.
launched_coin::launched_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                             const boost::shared_ptr<pickup_space>& pickups,
                             const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                             const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                             const Ostrel::Matrix<1, 3, float>& position, const Ostrel::Matrix<1, 3, float>& velocity)
    : m_kind(kind),
      m_model(model),
      m_clock(clock),
      m_launch_frame(clock->FrameCount()),
      m_level_coin(kind == pickup_kind::level_coin)
{
    using namespace boost::placeholders;
    // The bound callbacks and those set on the body and the visible hold a plain pointer to this
    // coin, so it must stay at one address; copying is deleted for that.
    m_pickup = make_pickup(pickups, position, pickup_radius, boost::bind(&launched_coin::activate, this, _1, _2), kind,
                           boost::bind(&launched_coin::collect, this, _1, _2, _3, _4, _5));

    Ostrel::Xfm<3, float> start;
    start.Identity().t = position;
    // The sphere's centre is raised by its radius, so the body's position is the sphere's lowest
    // point: at y = 0 it spans 0 to 0.6. The model, placed at that position, therefore stands on
    // the ground.
    m_body = Ostrel::Solid::Object3::CreateIn(
        body_space, Ostrel::Solid::Shape::CreateSphere({0.0f, body_radius, 0.0f}, body_radius), start);
    m_body->SetCategoryMask(0);
    m_body->SetCollideMask(world_category);
    m_body->SetMass(1.0f);
    m_body->SetMoveCallback({this, &launched_coin::on_moved});
    m_body->SetVelocity(velocity);
    m_body->SetSlopeLimit(slope_limit);

    m_angle = random_spin();
}

// A repeated call does nothing. Once the body is gone, pickup and model stay at the last position
// it gave them.
void launched_coin::release_body()
{
    if (!m_body)
        return;
    m_body->SetSpace(nullptr);
    m_body = nullptr;
}

void launched_coin::on_moved(void* self, const Ostrel::Solid::Vector3& position)
{
    launched_coin& coin = *static_cast<launched_coin*>(self);
    coin.m_pickup->set_position(position);
    coin.m_visible.SetPosition(position);
    // Only a coin outside a visible space ends here, since nobody could see it blink; a shown one
    // is left to draw().
    if (!coin.m_level_coin && coin.m_visible.Space() == nullptr && coin.elapsed() >= frames_to_expire)
        coin.die();
}

boost::shared_ptr<void> launched_coin::activate(Ostrel::Reference<Ostrel::VisibleSpace3>& space,
                                                const Ostrel::Matrix<1, 3, float>& at)
{
    // A saved draw function marks a coin shown before, so its placement and spin are not reset by
    // a later activation.
    if (m_model_draw.function != nullptr)
        return {};
    Ostrel::Xfm<3, float> placement;
    placement.Identity().t = at;
    m_visible.Reset(space, m_model, placement, placement);
    // The model's own callback has to be saved before it is replaced, because draw() finishes by
    // calling it; saved afterwards it would be draw() itself, calling itself without end.
    m_model_draw = m_visible.GetDrawCallback();
    m_visible.SetDrawCallback({this, &launched_coin::draw});
    m_visible.SetRadius(unbounded_radius);
    // The empty handle leaves the visible with the coin, not with the pickup space, so the coin
    // stays shown when the pickup is dropped.
    return {};
}

void launched_coin::draw(void* self, Ostrel::FragmentSorter& sorter)
{
    launched_coin& coin = *static_cast<launched_coin*>(self);
    // Low speed alone is not rest: a coin thrown straight up is also slow at the top of its arc,
    // so a contact is required too.
    if (coin.m_body && coin.m_body->GetContactObject() &&
        Ostrel::LengthSquared(coin.m_body->GetVelocity()) < resting_speed_squared)
        coin.release_body();
    coin.m_angle = next_spin(coin.m_angle);
    coin.m_visible.SetBasis(spin_basis(coin.m_angle));
    // At or past the last frame rather than only at it: a coin not drawn in that very frame would
    // otherwise lie there for good.
    if (!coin.m_level_coin && coin.elapsed() >= frames_to_expire) {
        coin.blink_out();
        return;
    }
    coin.m_model_draw.function(coin.m_model_draw.user, sorter);
}

void launched_coin::blink_out()
{
    const boost::shared_ptr<mortal> kept = boost::const_pointer_cast<mortal>(die());
    if (!kept)
        return;
    // The fader blinks what it finds installed: the model's own drawing, not this coin's, which
    // would only find the coin expired again and draw nothing. The fader keeps the coin, and so its
    // visible, alive while it blinks.
    m_visible.SetDrawCallback(m_model_draw);
    // This pointer shares the coin's ownership but points at its member m_visible.
    spawn(make_fader(boost::shared_ptr<Ostrel::Visible3>(kept, &m_visible), 0));
}

coin_info launched_coin::collect(const boost::shared_ptr<particle_system>& particles,
                                 const boost::shared_ptr<sound_engine>& sounds,
                                 Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                                 Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, float scale)
{
    // Ages 0 to 48 are refused and 49 is the first that passes. A refusal returns an empty
    // coin_info and leaves the coin as it was.
    if (refused_at_scale(m_kind, scale) || elapsed() <= frames_in_the_air)
        return {};
    play_pickup_sound(sounds.get(), m_kind);
    const Ostrel::Matrix<1, 3, float> at = m_visible.GetTransform().t;
    start_collect_effect(*this, particles, m_kind, at, process_space, visible_space);
    // Takes the model out of view at once, even if something still holds the coin.
    m_visible.SetSpace(nullptr);
    die();
    return {m_kind, at, m_angle, m_model};
}

boost::shared_ptr<launched_coin> make_launched_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                                                    const boost::shared_ptr<pickup_space>& pickups,
                                                    const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                                                    const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                                    const Ostrel::Matrix<1, 3, float>& position,
                                                    const Ostrel::Matrix<1, 3, float>& velocity)
{
    return boost::make_shared<launched_coin>(kind, model, pickups, clock, body_space, position, velocity);
}

}  // namespace tal
