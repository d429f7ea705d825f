#pragma once
// A holder of a mounted data volume. The volume stays mounted while any holder of it lives (a
// holder is shared by shared pointer, and two holders of one name share the volume) and is
// released with the last.

#include <boost/shared_ptr.hpp>
#include <string>

#include "Win/DataFile/DataFile.h"

namespace tal {

struct data_volume {
    std::string name;
    Ostrel::Reference<Ostrel::DataFile::Volume> volume;
};

// Requests the volume and waits for it with the loading animation. A failed load throws its
// error; nothing of the volume is then held.
boost::shared_ptr<data_volume> make_data_volume(const std::string& name);

}  // namespace tal
