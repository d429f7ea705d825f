#pragma once
// A level rig drawing into the recording backend, its particle banks the spark banks with a
// one-second "burst", looking at the origin from (0, 3, 12): for tests of entities that play
// effects.

#include <memory>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/world/level_rig/level_rig.h"
#include "support/data_folder.h"

class spark_level {
public:
    explicit spark_level(const char* folder_name);
    ~spark_level();
    spark_level(const spark_level&) = delete;
    spark_level& operator=(const spark_level&) = delete;

    // Frames stepped until the owner no longer keeps the entity; limit + 1 when it still does.
    int frames_until_gone(const tal::mortal* entity, int limit);

    testsupport::DataFolder data;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::unique_ptr<level_rig> rig;
};
