#pragma once
// A pair of vents joined by a duct: touching either vent carries the avatar to the other. Level
// events switch both vents on and off together.

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "entities/air_duct/duct_end.h"
#include "world/entity/mortal.h"

namespace tal {

class air_duct : public boost::enable_shared_from_this<air_duct>, public mortal {
public:
    air_duct(std::int32_t first_id, const Ostrel::Xfm<3, float>& first_transform, bool first_vertical,
             std::int32_t second_id, const Ostrel::Xfm<3, float>& second_transform, bool second_vertical,
             const boost::shared_ptr<particle_system>& particles);
    air_duct(const air_duct&) = delete;
    air_duct& operator=(const air_duct&) = delete;

    void enable();
    void disable();
    // Each shares the duct's ownership.
    boost::shared_ptr<local> first_end();
    boost::shared_ptr<local> second_end();

    const duct_end& first() const { return m_first; }
    const duct_end& second() const { return m_second; }

private:
    duct_end m_first;
    duct_end m_second;
};

boost::shared_ptr<air_duct> make_air_duct(std::int32_t first_id, const Ostrel::Xfm<3, float>& first_transform,
                                          bool first_vertical, std::int32_t second_id,
                                          const Ostrel::Xfm<3, float>& second_transform, bool second_vertical,
                                          const boost::shared_ptr<particle_system>& particles);

}  // namespace tal
