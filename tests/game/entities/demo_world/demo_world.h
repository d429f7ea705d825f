#pragma once
// What the tests of the demo's levels share: the kit's demo data written into a folder of the
// test's own, a recording graphics device, and a level scene that the world loads with the entity
// classes the test gives. Frames step the world and the locality as the level runner does, seen by
// a camera; what stands at a point is found through its collision objects.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "Ostrel/core/Reference.h"
#include "Solid/Space3.h"
#include "Win/DataFile/DataFile.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"
#include "d3d11/recording.h"
#include "support/data_folder.h"
#include "world/entity/mortal.h"
#include "world/entity/point.h"
#include "world/entity/target.h"
#include "world/locality/locality_control.h"
#include "world/reactions/collider.h"
#include "world/world/world.h"

namespace Ostrel::Gx {
class ThreadContext;
}

namespace demo_world {

using vec3 = Ostrel::Matrix<1, 3, float>;

// What the level's entities hold of the player: it stands at `at`.
struct level_avatar : tal::point, tal::target, tal::mortal {
    vec3 at{};

    vec3 position() const override { return at; }
    bool targetable() const override { return true; }
    Ostrel::Xfm<3, float> transform() const override;
    float health() const override { return 1.0f; }
};

class demo_level {
public:
    // The demo data, written by the kit program into a folder named after the test. A failed write
    // leaves `kit_output` with what the kit said and `written` false.
    demo_level(const std::string& test_name, const std::string& kit_program);
    demo_level(const demo_level&) = delete;
    demo_level& operator=(const demo_level&) = delete;
    ~demo_level();

    // Loads the scene from the volume (none when null) with the classes; the player's start.
    vec3 load(
        const char* volume, const char* scene, const tal::entity_classes& classes,
        const tal::message_hook& messages = [](const char*) {});
    // One frame of the level, the camera at the eye looking at the point.
    void frame(const vec3& eye, const vec3& looked_at);

    // The collider of that type of the first object of the categories within reach of the point.
    template <class Entity>
    Entity* found(const Ostrel::Reference<Ostrel::Solid::Space3>& space, const vec3& at, std::uint32_t categories,
                  float reach) const
    {
        Ostrel::Reference<Ostrel::Solid::Object3> hits[8];
        const int count =
            space->QueryShape(Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, reach), at, categories, hits, 8);
        for (int i = 0; i < count; ++i)
            if (Entity* entity = dynamic_cast<Entity*>(tal::collider_of(*hits[i])))
                return entity;
        return nullptr;
    }

    bool written = false;
    std::string kit_output;
    boost::shared_ptr<level_avatar> avatar;
    boost::shared_ptr<tal::world> world;

private:
    testsupport::DataFolder m_data;
    std::shared_ptr<platform::d3d11::Recorder> m_recorder;
    std::shared_ptr<Ostrel::Gx::ThreadContext> m_context;
    Ostrel::Reference<Ostrel::DataFile::Volume> m_volume;
    boost::shared_ptr<tal::locality_control> m_locality;
};

// The game's own entity classes, as the level runner registers them.
tal::entity_classes game_classes();

}  // namespace demo_world
