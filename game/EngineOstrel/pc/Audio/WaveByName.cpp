#include <memory>

#include "Audio/Wave.h"
#include "Win/DataFile/DataFile.h"

namespace Ostrel::Audio {

Reference<Wave> Wave::CreateByName(const char* name)
{
    auto file = std::make_shared<const DataFile>(DataFile::Open(name));
    WaveFile wave;
    wave.data = static_cast<const std::uint8_t*>(file->Data());
    wave.size = file->Size();
    wave.nameHash = file->NameHash();
    wave.name = file->Name();
    // The entry's block: one per entry while it is open.
    wave.identity = file->Data();
    wave.keeper = std::move(file);
    return Create(std::move(wave));
}

}  // namespace Ostrel::Audio
