#pragma once
// A level rig for coin tests: its pickup space, the models the coins use written to a data folder
// of their own, empty effect banks (so every collect effect is over at once), a camera that sees
// the origin, and a probe that collects as the avatar does.

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/world/level_rig/level_rig.h"
#include "player/pickups/pickup_space.h"
#include "support/data_folder.h"

using vec3 = Ostrel::Matrix<1, 3, float>;

class CoinLevel {
protected:
    CoinLevel();
    ~CoinLevel();

    // What a probe at p with reach 1 and that scale takes this frame.
    std::vector<tal::coin_info> collect(const vec3& p, float scale = 1.0f);
    // One frame as the level runs it: the world update, the pickups near the camera switched on,
    // then the draw.
    void frame();
    Ostrel::Reference<Ostrel::Model> model(const std::string& name);
    // A fresh rig and pickup space; what the last one kept goes with it.
    void new_level();

    testsupport::DataFolder data{"coins_test"};
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    std::unique_ptr<level_rig> rig;
    boost::shared_ptr<tal::pickup_space> pickups;
    // Level cameras draw small things only within 25 units.
    vec3 camera{0, 3, 12};
};
