#pragma once
// Volumes of the data folder loaded by name and held mounted while the returned references live;
// the call returns once none is loading any more (or after a minute, which a test then reports
// through DataFile::IsLoading).

#include <string>
#include <vector>

#include "Win/DataFile/DataFile.h"

namespace testsupport {

std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> MountVolumes(const std::vector<std::string>& names);

}  // namespace testsupport
