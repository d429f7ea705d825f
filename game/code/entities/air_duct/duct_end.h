#pragma once
// One vent of an air duct: an invisible trigger sphere that hands whatever touches it the trip
// from this vent to the other, and the vortex that marks it.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Gfx/Process/Process.h"
#include "Solid/Object3.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/level_particles/particle_system.h"
#include "world/reactions/collider.h"

namespace tal {

class duct_end : public cast_base, public collider, public local {
public:
    // The sphere's radius is the scale of the own transform; "Vertical" picks the upright vortex.
    duct_end(std::int32_t id, const Ostrel::Xfm<3, float>& own, const Ostrel::Xfm<3, float>& other, bool vertical,
             const boost::shared_ptr<particle_system>& particles);
    duct_end(const duct_end&) = delete;
    duct_end& operator=(const duct_end&) = delete;
    ~duct_end();

    void enable();
    void disable();
    bool enabled() const { return m_enabled; }

    tal::reaction reaction() const override;
    std::string type_name() const override { return "duct_end"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_body; }
    const particle_emitter& vortex() const { return *m_vortex; }

private:
    static void run(void* self);

    Ostrel::Xfm<3, float> m_own;
    Ostrel::Xfm<3, float> m_other;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    Ostrel::Reference<Ostrel::Solid::Space3> m_trigger_space;
    bool m_enabled = true;
    Ostrel::Process m_process;
    Ostrel::Reference<Ostrel::VisibleSpace3> m_visible_space;
    boost::shared_ptr<particle_emitter> m_vortex;
};

}  // namespace tal
