#pragma once
// An invisible volume that tells every toucher where to respawn, and the first time the avatar
// touches it runs its reached callbacks once. It is touchable only while the locality control has
// it in the level.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "services/re/name.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"
#include "world/reactions/collider.h"

namespace tal {

class checkpoint : public mortal, public local, public collider, public cast_base {
public:
    static constexpr std::uint32_t category = 0x1000;

    checkpoint(std::int32_t id, const Ostrel::Xfm<3, float>& trigger, const Ostrel::Xfm<3, float>& respawn,
               const Ostrel::Reference<Ostrel::Solid::Shape>& shape, const re::name& name);
    checkpoint(const checkpoint&) = delete;
    checkpoint& operator=(const checkpoint&) = delete;
    ~checkpoint();

    std::string type_name() const override { return "checkpoint"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;
    tal::reaction reaction() const override;

    // Arms the checkpoint: from now on the avatar's first touch runs the callbacks, in the order
    // they were added. An empty callback throws boost::bad_function_call when it fires.
    void add_on_reached(const boost::function<void()>& callback);

private:
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    void on_contact(const Ostrel::Solid::CollideInfo3& info);

    std::vector<boost::function<void()>> m_on_reached;
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    re::name m_name;
    Ostrel::Xfm<3, float> m_respawn;
};

boost::shared_ptr<checkpoint> make_checkpoint(std::int32_t id, const Ostrel::Xfm<3, float>& trigger,
                                              const Ostrel::Xfm<3, float>& respawn,
                                              const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                              const re::name& name);

}  // namespace tal
