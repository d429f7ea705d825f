#pragma once
// A collectable thrown out with a velocity: its own body falls under the space's gravity and the
// pickup and model follow it until it comes to rest, when the body is released. It cannot be
// caught before 49 frames of its clock have passed; any kind but the level coin expires 300 frames
// after launch, silently when never shown, else blinking out for 60 frames. The creator hands it
// to its owner.

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Gfx/Model/Model.h"
#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Solid/Object3.h"
#include "player/pickups/pickup.h"
#include "world/entity/mortal.h"

namespace tal {

class launched_coin : public mortal {
public:
    static constexpr float pickup_radius = 0.1f;
    static constexpr std::uint32_t frames_in_the_air = 48;
    static constexpr std::uint32_t frames_to_expire = 300;

    launched_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                  const boost::shared_ptr<pickup_space>& pickups, const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                  const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                  const Ostrel::Matrix<1, 3, float>& position, const Ostrel::Matrix<1, 3, float>& velocity);
    launched_coin(const launched_coin&) = delete;
    launched_coin& operator=(const launched_coin&) = delete;

    const re::name& kind() const { return m_kind; }
    const Ostrel::Reference<Ostrel::Model>& model() const { return m_model; }
    const Ostrel::VisibleModel& visible() const { return m_visible; }
    // Null once the coin rests.
    const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_body; }

private:
    static void on_moved(void* self, const Ostrel::Solid::Vector3& position);
    static void draw(void* self, Ostrel::FragmentSorter& sorter);
    boost::shared_ptr<void> activate(Ostrel::Reference<Ostrel::VisibleSpace3>& space,
                                     const Ostrel::Matrix<1, 3, float>& at);
    coin_info collect(const boost::shared_ptr<particle_system>& particles,
                      const boost::shared_ptr<sound_engine>& sounds,
                      Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                      Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, float scale);
    std::uint32_t elapsed() const { return m_clock->FrameCount() - m_launch_frame; }
    void release_body();
    void blink_out();

    re::name m_kind;
    Ostrel::Reference<Ostrel::Model> m_model;
    boost::shared_ptr<pickup> m_pickup;
    Ostrel::Reference<Ostrel::ProcessSpace> m_clock;
    std::uint32_t m_launch_frame;
    Ostrel::VisibleModel m_visible;
    Ostrel::Visible3::DrawCallback m_model_draw;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    float m_angle;
    bool m_level_coin;
};

boost::shared_ptr<launched_coin> make_launched_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                                                    const boost::shared_ptr<pickup_space>& pickups,
                                                    const Ostrel::Reference<Ostrel::ProcessSpace>& clock,
                                                    const Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                                                    const Ostrel::Matrix<1, 3, float>& position,
                                                    const Ostrel::Matrix<1, 3, float>& velocity);

}  // namespace tal
