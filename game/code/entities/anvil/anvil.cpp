#include "entities/anvil/anvil.h"

#include <boost/make_shared.hpp>

namespace tal {

namespace {

class null_anvil : public anvil {
public:
    void prepare_graph(const Ostrel::Reference<Ostrel::ProcessSpace>&, const Ostrel::Reference<Ostrel::VisibleSpace3>&,
                       const Ostrel::Reference<Ostrel::Solid::Space3>&,
                       const Ostrel::Reference<Ostrel::Solid::Space3>&) override
    {
    }
    void check_finished() override {}
    void spawn(const Ostrel::Reference<Ostrel::ProcessSpace>&, const Ostrel::Reference<Ostrel::VisibleSpace3>&,
               const Ostrel::Reference<Ostrel::Solid::Space3>&, const Ostrel::Reference<Ostrel::Solid::Space3>&,
               const Ostrel::Xfm<3, float>&, float) override
    {
    }
    void release(const Ostrel::Reference<Ostrel::Solid::Space3>&, const Ostrel::Reference<Ostrel::Solid::Space3>&,
                 const Ostrel::Matrix<1, 3, float>&, float) override
    {
    }
};

}  // namespace

boost::shared_ptr<anvil> make_anvil(const boost::shared_ptr<animation_events_handler>&, int)
{
    return boost::make_shared<null_anvil>();
}

}  // namespace tal
