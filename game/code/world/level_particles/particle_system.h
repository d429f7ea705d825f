#pragma once
// The level's front to the particle library: one library system per level with the banks the
// level needs, and running effects made by name. Game thread only.

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

#include "Gfx/Visible/Visible.h"
#include "ParticleSystem/System/qpParticleSystem.h"
#include "Win/Math/Xfm.h"

namespace tal {

class particle_system : public boost::enable_shared_from_this<particle_system> {
public:
    // Registers the banks every level uses.
    particle_system();

    void add_bank(const char* name);
    // Loads every registered bank; before any effect is made.
    void load_banks();
    bool banks_loaded() const { return m_banks_loaded; }
    // Advances the library by one frame of 1/60 s.
    void update();

    Ostrel::qpParticleSystem& library() { return m_library; }

private:
    Ostrel::qpParticleSystem m_library;
    bool m_banks_loaded = false;
};

boost::shared_ptr<particle_system> make_particle_system();

// The banks every level registers, in order.
const std::vector<const char*>& global_particle_banks();
// The banks of a level scene by its data-file name (exact, case-sensitive); none for a scene
// without an entry.
const std::vector<const char*>& level_particle_banks(const char* scene_name);
void select_level_particle_bank(particle_system& system, const char* scene_name);

// One running effect. An emitter made for a name no loaded bank defines does nothing and is
// finished at once. Drawn with the visibles of the visible space it is in; it starts in none.
class particle_emitter {
public:
    particle_emitter(const boost::shared_ptr<particle_system>& system, const char* effect_name);
    ~particle_emitter();
    particle_emitter(const particle_emitter&) = delete;
    particle_emitter& operator=(const particle_emitter&) = delete;

    // The effect's visible, drawn with the space's visibles; null takes it out of any.
    void set_visible_space(const Ostrel::Reference<Ostrel::VisibleSpace3>& space) { m_visible.SetSpace(space); }
    const Ostrel::VisibleFunction& visible() const { return m_visible; }
    // Places the effect and its visible.
    void set_transform(const Ostrel::Xfm<3, float>& transform);
    const Ostrel::Xfm<3, float>& transform() const { return m_transform; }
    // One frame of 1/60 s.
    void step();
    bool is_done() const;

    static constexpr float bounding_radius = 15.0f;

private:
    static void draw_visible(void* emitter, const Ostrel::View& view);

    boost::shared_ptr<particle_system> m_system;
    std::unique_ptr<Ostrel::qpParticleEmitterBase> m_emitter;
    Ostrel::Xfm<3, float> m_transform;
    Ostrel::VisibleFunction m_visible;
};

boost::shared_ptr<particle_emitter> make_particle_emitter(const boost::shared_ptr<particle_system>& system,
                                                          const char* effect_name);
// The form dynamic effects use; the event name is not needed.
boost::shared_ptr<particle_emitter> make_particle_emitter(const boost::shared_ptr<particle_system>& system,
                                                          const char* effect_name, const char* event_name);

}  // namespace tal
