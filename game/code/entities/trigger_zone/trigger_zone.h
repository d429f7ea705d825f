#pragma once
// An invisible volume that runs its callback the first time the avatar enters it and then leaves
// the level. It is there only while the locality control has it in the level.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "Solid/Object3.h"
#include "Win/Math/Xfm.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"

namespace tal {

class trigger_zone : public local, public mortal {
public:
    trigger_zone(const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                 const boost::function<void()>& callback);
    trigger_zone(const trigger_zone&) = delete;
    trigger_zone& operator=(const trigger_zone&) = delete;
    ~trigger_zone();

    std::string type_name() const override { return "trigger_zone"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

private:
    static void contact(void* self, const Ostrel::Solid::CollideInfo3& info);
    void on_contact(const Ostrel::Solid::CollideInfo3& info);

    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    boost::function<void()> m_callback;
};

boost::shared_ptr<trigger_zone> make_trigger_zone(const Ostrel::Xfm<3, float>& transform,
                                                  const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
                                                  const boost::function<void()>& callback);

}  // namespace tal
