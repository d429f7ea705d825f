/*
 * Requests every volume before it waits for any, so that one deadline covers the whole list.
 */
#include "support/volumes/mounted_volumes.h"

#include <chrono>
#include <thread>

namespace testsupport {

std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> MountVolumes(const std::vector<std::string>& names)
{
    std::vector<Ostrel::Reference<Ostrel::DataFile::Volume>> volumes;
    for (const std::string& name : names)
        volumes.push_back(Ostrel::DataFile::LoadVolume(name.c_str()));
    // The steady clock keeps the limit at a minute even if the system's time is changed meanwhile.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (Ostrel::DataFile::IsLoading() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return volumes;
}

}  // namespace testsupport
