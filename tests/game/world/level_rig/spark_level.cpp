/*
 * Puts a level rig on top of the recording backend and steps it until an entity is gone; teardown
 * runs in the reverse order of the setup.
 */
#include "game/world/level_rig/spark_level.h"

#include "game/world/level_rig/spark_banks.h"

spark_level::spark_level(const char* folder_name) : data(folder_name)
{
    platform::d3d11::InstallBackend(recorder);
    context = Ostrel::Gx::ThreadContext::MakeRef();
    write_spark_banks(data, "burst", 1.0f);
    rig = std::make_unique<level_rig>();
    // The banks are read from the folder, so writing them comes first.
    rig->particles->load_banks();
    rig->look_at({0, 3, 12}, {0, 0, 0});
}

spark_level::~spark_level()
{
    rig.reset();
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

int spark_level::frames_until_gone(const tal::mortal* entity, int limit)
{
    for (int frame = 1; frame <= limit; ++frame) {
        rig->step();
        if (!rig->owner.keeps(entity))
            return frame;
    }
    return limit + 1;
}
