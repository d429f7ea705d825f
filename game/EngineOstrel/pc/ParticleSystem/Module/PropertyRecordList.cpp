/*
 * Sizes a list of property records and writes it out flat, so that a caller can allocate the exact
 * byte count before the write.
 */
#include "ParticleSystem/Module/PropertyRecordList.h"

#include "ParticleSystem/Module/qpParticleEmitterModule.h"

namespace Ostrel {

std::uint32_t PropertyRecordListSize(const std::vector<const std::uint8_t*>& records)
{
    std::uint32_t size = 4;
    for (const std::uint8_t* record : records)
        size += PropertyValueTotalSize(record, TypeOf(record));
    return size;
}

std::uint32_t WritePropertyRecordList(std::uint8_t* at, const std::vector<const std::uint8_t*>& records)
{
    // Sub-values start behind all headers and the 4-byte end record, so this total must be known
    // before the first record is written.
    std::uint32_t headers = 4;
    for (const std::uint8_t* record : records)
        headers += PropertyValueSize(record, TypeOf(record));
    std::uint8_t* write = at;
    std::uint8_t* end = at + headers;
    for (const std::uint8_t* record : records)
        FlattenPropertyValue(record, write, end);
    StoreField<std::uint32_t>(write, kValueNone);
    return static_cast<std::uint32_t>(end - at);
}

}  // namespace Ostrel
