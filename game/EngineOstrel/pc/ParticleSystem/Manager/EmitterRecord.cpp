/*
 * Condenses an emitter's options and visibility into the bit mask a pool keeps in its record.
 */
#include "ParticleSystem/Manager/EmitterRecord.h"

namespace Ostrel {

std::uint32_t RecordFlagsOf(const qpEmitterState& emitter)
{
    static constexpr std::uint32_t kFacing[] = {0, kRecordFacingA, kRecordFacingB, kRecordFacingA | kRecordFacingC,
                                                kRecordFacingB | kRecordFacingC};
    std::uint32_t flags = 0;
    if (emitter.options[0] != 0)
        flags |= kRecordRelative;
    if (emitter.options[1] == 2)
        flags |= kRecordRotatedFrame;
    if (emitter.visible)
        flags |= kRecordVisible;
    // Values outside 1 to 4 set no facing bit and never index the table; 3 gives 0x2 | 0x10 =
    // 0x12.
    if (emitter.options[2] >= 1 && emitter.options[2] <= 4)
        flags |= kFacing[emitter.options[2]];
    if (emitter.options[3] == 1)
        flags |= kRecordOption4;
    return flags;
}

}  // namespace Ostrel
