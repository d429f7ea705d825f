#pragma once
// The two volumes that stay mounted for the whole run: "loading.vol" (what the loading screen
// and the boot need) and "permanent.vol".

#include <boost/shared_ptr.hpp>

#include "Win/DataFile/DataFile.h"

namespace tal {

struct global_volumes {
    Ostrel::Reference<Ostrel::DataFile::Volume> loading;
    Ostrel::Reference<Ostrel::DataFile::Volume> permanent;
};

// Requests both without waiting for them.
boost::shared_ptr<global_volumes> make_global_volumes();

}  // namespace tal
