/*
 * Requests a volume by name and hands out its holder only after the loading-screen wait has
 * returned.
 */
#include "services/volumes/data_volume.h"

#include <boost/make_shared.hpp>

#include "services/volumes/loading_screen.h"

namespace tal {

boost::shared_ptr<data_volume> make_data_volume(const std::string& name)
{
    auto holder = boost::make_shared<data_volume>();
    holder->name = name;
    holder->volume = Ostrel::DataFile::LoadVolume(name.c_str());
    // If this throws, the local holder goes away and drops its reference.
    wait_with_loading_animation(holder->volume.Get());
    return holder;
}

}  // namespace tal
