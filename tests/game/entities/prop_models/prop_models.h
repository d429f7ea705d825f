#pragma once
// A level rig for props that play clips: kit-made models written into a data folder, the level's
// animation events handler (whose "GLOBAL_" events become level events the tests can count),
// and stand-in others that touch a prop with a chosen reaction.

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Solid/Object3.h"
#include "d3d11/recording.h"
#include "game/world/level_rig/level_rig.h"
#include "support/data_folder.h"
#include "world/animation_events/animation_events_handler.h"
#include "world/entity/cast_base.h"
#include "world/reactions/collider.h"

struct clip_spec {
    std::string name;
    float seconds;  // at 60 frames per second
};

// One model on a rig of a root bone and the extra bones named, with the clips; every clip raises
// the event "GLOBAL_<clip>_Half" at half its length on the root.
std::vector<std::uint8_t> clip_model(const std::vector<clip_spec>& clips,
                                     const std::vector<std::string>& extra_bones = {});

class prop_level {
public:
    explicit prop_level(const char* folder);
    prop_level(const prop_level&) = delete;
    prop_level& operator=(const prop_level&) = delete;
    ~prop_level();

    // Writes "<name>.model" and returns its resource.
    Ostrel::Reference<Ostrel::Resource> write_model(const std::string& name, const std::vector<std::uint8_t>& bytes);
    int event_count(const char* name) const;

    testsupport::DataFolder data;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
    level_rig rig;
    boost::shared_ptr<tal::animation_events_handler> handler;
};

// Something that touches: a body whose entity answers with the reaction.
class toucher : public tal::cast_base, public tal::collider {
public:
    explicit toucher(const tal::reaction& answer);
    toucher(const toucher&) = delete;
    toucher& operator=(const toucher&) = delete;
    ~toucher();

    tal::reaction reaction() const override { return m_answer; }
    // The contact of this toucher with the matched bits, as the touched side receives it.
    Ostrel::Solid::CollideInfo3 contact(std::uint32_t bits) const;

    Ostrel::Reference<Ostrel::Solid::Object3> body;

private:
    tal::reaction m_answer;
};
