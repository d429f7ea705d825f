#pragma once
// A bounce pad: every walking body whose touch meets the pile is thrown upward, once per reported
// contact, and the pile may announce each bounce.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "Solid/Object3.h"
#include "Solid/Space3.h"
#include "Win/Math/Xfm.h"
#include "world/entity/cast_base.h"
#include "world/entity/local.h"
#include "world/entity/mortal.h"

namespace tal {

// No collider: the pile shows no reaction to what touches it.
class tire_pile : public cast_base, public mortal, public local {
public:
    tire_pile(const Ostrel::Xfm<3, float>& transform, const Ostrel::Reference<Ostrel::Solid::Shape>& shape,
              float bounce);
    tire_pile(const tire_pile&) = delete;
    tire_pile& operator=(const tire_pile&) = delete;
    ~tire_pile();

    void set_on_bounced(const boost::function<void()>& callback) { m_on_bounced = callback; }

    std::string type_name() const override { return "tire_pile"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                        Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& body_space,
                        Ostrel::Reference<Ostrel::Solid::Space3>& trigger_space) override;
    void leave_locality() override;

    const Ostrel::Reference<Ostrel::Solid::Object3>& body() const { return m_body; }
    void on_contact(const Ostrel::Solid::CollideInfo3& contact);

private:
    Ostrel::Reference<Ostrel::Solid::Object3> m_body;
    float m_bounce;
    boost::function<void()> m_on_bounced;
};

boost::shared_ptr<tire_pile> make_tire_pile(const Ostrel::Xfm<3, float>& transform,
                                            const Ostrel::Reference<Ostrel::Solid::Shape>& shape, float bounce);

}  // namespace tal
