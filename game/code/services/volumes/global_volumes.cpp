/*
 * Puts the references to two fixed volumes into one shared holder, so both are let go together
 * with its last owner.
 */
#include "services/volumes/global_volumes.h"

#include <boost/make_shared.hpp>

namespace tal {

boost::shared_ptr<global_volumes> make_global_volumes()
{
    auto volumes = boost::make_shared<global_volumes>();
    volumes->loading = Ostrel::DataFile::LoadVolume("loading.vol");
    volumes->permanent = Ostrel::DataFile::LoadVolume("permanent.vol");
    return volumes;
}

}  // namespace tal
