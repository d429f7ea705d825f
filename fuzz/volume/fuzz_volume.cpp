// The volume image reader on any bytes: an image is either refused with an exception or every
// entry it gives is readable in full.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Win/DataFile/VolumeIndex.h"
#include "Win/Os/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Ostrel::VolumeIndex index;
    try {
        index.Mount(data, size, "fuzz.vol");
    } catch (const Ostrel::Exception&) {
        return 0;
    }
    unsigned sum = 0;
    for (std::uint32_t i = 0; i < index.Count(); ++i) {
        const Ostrel::DataFileEntry& entry = index.At(i);
        sum += static_cast<unsigned>(std::strlen(entry.name));
        const auto* bytes = static_cast<const std::uint8_t*>(entry.data);
        for (std::uint32_t k = 0; k < entry.size; ++k)
            sum += bytes[k];
        if (index.Find(entry.nameHash) == nullptr)
            __builtin_trap();  // a mounted entry must be found by its own hash
    }
    index.Find(sum);
    return 0;
}
