/*
 * Joins two vents into one object by giving each its own transform followed by its partner's, and
 * forwards enabling and disabling to both.
 */
#include "entities/air_duct/air_duct.h"

#include "Win/Os/Memory.h"

namespace tal {

air_duct::air_duct(std::int32_t first_id, const Ostrel::Xfm<3, float>& first_transform, bool first_vertical,
                   std::int32_t second_id, const Ostrel::Xfm<3, float>& second_transform, bool second_vertical,
                   const boost::shared_ptr<particle_system>& particles)
    : m_first(first_id, first_transform, second_transform, first_vertical, particles),
      m_second(second_id, second_transform, first_transform, second_vertical, particles)
{
}

void air_duct::enable()
{
    m_first.enable();
    m_second.enable();
}

void air_duct::disable()
{
    m_first.disable();
    m_second.disable();
}

boost::shared_ptr<local> air_duct::first_end()
{
    // The pointer aims at the member but counts references on the whole duct, so holding one vent
    // keeps both alive. shared_from_this() needs the duct to be owned by a shared_ptr already, so
    // this cannot be called from the constructor.
    return {shared_from_this(), &m_first};
}

boost::shared_ptr<local> air_duct::second_end()
{
    return {shared_from_this(), &m_second};
}

boost::shared_ptr<air_duct> make_air_duct(std::int32_t first_id, const Ostrel::Xfm<3, float>& first_transform,
                                          bool first_vertical, std::int32_t second_id,
                                          const Ostrel::Xfm<3, float>& second_transform, bool second_vertical,
                                          const boost::shared_ptr<particle_system>& particles)
{
    return boost::shared_ptr<air_duct>(new (Ostrel::AllocTag{"air_duct"}) air_duct(
        first_id, first_transform, first_vertical, second_id, second_transform, second_vertical, particles));
}

}  // namespace tal
