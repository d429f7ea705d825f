#pragma once
// The particle effects an animated entity carries on its skeleton: the effect of every locator
// node its model has (at most 4, in the order of the locator table), and up to 4 effects
// attached to named nodes by its animation events, which end with their effect or when the
// pose changes. Effects are in the level's visible space only while the set is in a level. Game
// thread only.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "Gfx/Process/Process.h"
#include "Gfx/Rig/Pose.h"
#include "Gfx/Visible/Visible.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/level_particles/particle_system.h"

namespace tal {

class dynamic_vfx final : public node_effects {
public:
    struct table_slot {
        int node = -1;  // -1 while the pose's skeleton lacks the locator
        std::uint32_t row = 0;
        boost::shared_ptr<particle_emitter> emitter;
    };
    struct attached_slot {
        int node = -1;
        boost::shared_ptr<particle_emitter> emitter;
    };

    static constexpr std::size_t max_table_slots = 4;
    static constexpr std::size_t max_attached_slots = 4;

    dynamic_vfx();
    dynamic_vfx(const dynamic_vfx&) = delete;
    dynamic_vfx& operator=(const dynamic_vfx&) = delete;

    void enter(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
               const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
               const boost::shared_ptr<tal::particle_system>& particles);
    // Table effects stay alive, out of sight; attached ones end.
    void leave();
    // Used at the next update.
    void set_transform(const Ostrel::Xfm<3, float>& transform) { m_transform = transform; }
    void set_pose(const Ostrel::Reference<Ostrel::Pose>& pose);
    // One frame, while in a level.
    void update();
    // Runs an effect at a node of the skeleton; nothing happens outside a level, for a node the
    // skeleton lacks, or with every attached slot taken.
    void attach(const char* locator, const char* effect_name, const char* event_name) override;

    const std::vector<table_slot>& table_slots() const { return m_table; }
    const std::vector<attached_slot>& attached_slots() const { return m_attached; }

private:
    // Effects are made and placed only with a skeleton and a space to be seen in.
    bool can_place() const { return m_pose && m_visible_space; }
    void rebuild();
    void release_attached();
    // The node's world transform in the pose.
    Ostrel::Xfm<3, float> node_transform(int node) const;
    boost::shared_ptr<particle_emitter> make_visible_emitter(const char* effect_name) const;

    boost::shared_ptr<tal::particle_system> m_particles;
    Ostrel::Reference<Ostrel::ProcessSpace> m_process_space;
    Ostrel::Reference<Ostrel::VisibleSpace3> m_visible_space;
    std::vector<table_slot> m_table;
    std::vector<attached_slot> m_attached;
    Ostrel::Xfm<3, float> m_transform;
    Ostrel::Reference<Ostrel::Pose> m_pose;
};

boost::shared_ptr<dynamic_vfx> make_dynamic_vfx();

}  // namespace tal
