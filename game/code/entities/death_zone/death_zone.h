#pragma once
// An invisible kill volume, always in the trigger space: every toucher reads its death kind from
// its reaction. A zone given a contact callback (water, for its splash) runs it where something
// touches it, at most once every 5 frames whatever touches it.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Gfx/Process/Process.h"
#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "services/re/name.h"
#include "world/entity/cast_base.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class death_zone : public cast_base, public collider, public mortal {
public:
    static constexpr std::uint32_t category = 0x2000;
    static constexpr std::uint32_t frames_between_effects = 5;

    // Given the touching object's transform, what to spawn there, or null.
    using contact_callback = boost::function<boost::shared_ptr<mortal>(const Ostrel::Xfm<3, float>&)>;

    death_zone(std::int32_t id, const Ostrel::Xfm<3, float>& transform, const char* kind,
               const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
               const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
               const Ostrel::Reference<Ostrel::ProcessSpace>& clock);
    death_zone(const death_zone&) = delete;
    death_zone& operator=(const death_zone&) = delete;
    ~death_zone();

    tal::reaction reaction() const override;
    void set_on_contact(const contact_callback& callback);

private:
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    void on_contact(const Ostrel::Solid::CollideInfo3& info);

    re::name m_kind;
    Ostrel::Reference<Ostrel::ProcessSpace> m_clock;
    bool m_effect_ran = false;
    std::uint32_t m_last_effect_frame = 0;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    contact_callback m_on_contact;
};

boost::shared_ptr<death_zone> make_death_zone(std::int32_t id, const Ostrel::Xfm<3, float>& transform, const char* kind,
                                              const Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space,
                                              const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                              const Ostrel::Reference<Ostrel::ProcessSpace>& clock);

}  // namespace tal
