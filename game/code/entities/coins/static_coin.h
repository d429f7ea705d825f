#pragma once
// A collectable the level places: one pickup in the level's pickup space, drawn as a spinning
// model only while the pickup space keeps it active (near the camera), and leaving its owner when
// taken. The creator hands it to its owner.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "Gfx/Model/Model.h"
#include "Gfx/Visible/Visible.h"
#include "player/pickups/pickup.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"

namespace tal {

// The drawn coin of an active static coin; it goes when the pickup space drops it.
class coin_visible {
public:
    coin_visible(const Ostrel::Reference<Ostrel::VisibleSpace3>& space, const Ostrel::Reference<Ostrel::Model>& model,
                 const Ostrel::Matrix<1, 3, float>& position);
    coin_visible(const coin_visible&) = delete;
    coin_visible& operator=(const coin_visible&) = delete;

    const Ostrel::VisibleModel& visible() const { return m_visible; }
    float angle() const { return m_angle; }

private:
    static void draw(void* self, Ostrel::FragmentSorter& sorter);

    Ostrel::VisibleModel m_visible;
    Ostrel::Visible3::DrawCallback m_model_draw;
    float m_angle;
};

class static_coin : public mortal, public point {
public:
    static constexpr float pickup_radius = 0.1f;

    static_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                const boost::shared_ptr<pickup_space>& pickups, const Ostrel::Matrix<1, 3, float>& position);
    static_coin(const static_coin&) = delete;
    static_coin& operator=(const static_coin&) = delete;

    Ostrel::Matrix<1, 3, float> position() const override { return m_position; }
    const re::name& kind() const { return m_kind; }
    // Empty while inactive.
    boost::shared_ptr<coin_visible> shown() const { return m_visible.lock(); }

private:
    boost::shared_ptr<void> activate(Ostrel::Reference<Ostrel::VisibleSpace3>& space,
                                     const Ostrel::Matrix<1, 3, float>& at);
    coin_info collect(const boost::shared_ptr<particle_system>& particles,
                      const boost::shared_ptr<sound_engine>& sounds,
                      Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                      Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space, float scale);

    Ostrel::Matrix<1, 3, float> m_position;
    re::name m_kind;
    Ostrel::Reference<Ostrel::Model> m_model;
    boost::shared_ptr<pickup> m_pickup;
    boost::weak_ptr<coin_visible> m_visible;
};

boost::shared_ptr<static_coin> make_static_coin(const re::name& kind, const Ostrel::Reference<Ostrel::Model>& model,
                                                const boost::shared_ptr<pickup_space>& pickups,
                                                const Ostrel::Matrix<1, 3, float>& position);

}  // namespace tal
