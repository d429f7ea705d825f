// An animated entity's collision in a running level: its animation graph, updated by its process,
// moves a hit sphere with the bone that swings it, and the level's trigger space reports the
// sphere's passes through another entity's sphere, once for each pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Gfx/Model/Model.h"
#include "Gfx/Resource/Resource.h"
#include "Gx/Context/ThreadContext.h"
#include "d3d11/recording.h"
#include "game/world/level_rig/level_rig.h"
#include "model/AnimationWriter.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "support/data_folder.h"
#include "world/anim_graph/anim_graph.h"
#include "world/reactions/collider.h"

namespace {

using Ostrel::Reference;
using vec3 = Ostrel::Matrix<1, 3, float>;

constexpr float pi = std::numbers::pi_v<float>;
constexpr float reach = 1.5f;
constexpr std::uint32_t keys = 31;

// The arm stands at (0, 1, 0) and turns once about z in a second; its hit sphere sits at its
// reach along x, a quarter of a unit in radius. The model is a triangle on the rig.
std::vector<std::uint8_t> Swinger()
{
    tools::RigInput rig;
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}}, {"Arm", 0, {0, 1, 0}}};
    tools::RigBone sphere{"ColSphere1_Hit", 1, {reach, 0, 0}};
    sphere.scale = {0.25f, 0.25f, 0.25f};
    rig.bones.push_back(sphere);
    tools::AnimationInput swing;
    swing.frameCount = keys;
    swing.framesPerSecond = 30;
    tools::AnimationTrack arm{"Arm"};
    arm.positions = {{0, 1, 0}};
    arm.rotations.clear();
    for (std::uint32_t k = 0; k < keys; ++k) {
        // Thirty keys a turn, so that interpolation keeps close to the circle.
        const float angle = 2 * pi * float(k) / float(keys - 1);
        arm.rotations.push_back({0, 0, std::sin(angle / 2), std::cos(angle / 2)});
    }
    swing.tracks = {arm};
    tools::ResourceWriter writer;
    const std::uint32_t rig_index = writer.AddRig("Swinger", tools::WriteRig(rig));
    writer.AddAnimation("Swing", tools::WriteAnimation(swing));
    tools::MeshInput triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    tools::MaterialInput material;
    material.definitions = {tools::MaterialLayerDefinition{}};
    material.slots[tools::MaterialInput::kLayer0] = 0;
    writer.AddMaterial(tools::WriteMaterial(material));
    writer.AddModel("Swinger", std::int32_t(rig_index), writer.AddMesh(tools::WriteMesh(triangle).record), {0});
    return writer.Write();
}

struct touchable : tal::collider {
    touchable() : collider(5) { record.touched = this; }
    tal::reaction reaction() const override { return {}; }
    tal::cast_base record;
};

// An entity as the level runs one: its process updates its graph once a frame.
class swinger {
public:
    swinger(level_rig& level, const Reference<Ostrel::Resource>& resource, const Ostrel::Xfm<3, float>& place)
        : resource(resource)
    {
        collision = tal::build_model_collision(
            tal::collision_hit_spheres, &record,
            [this](const Ostrel::Solid::CollideInfo3& info) { contacts.push_back(info.bits); });
        graph = tal::make_anim_graph(collision, {}, {});
        graph->configure(Ostrel::Model::Get(resource, 0), {}, {this, &swinger::entered}, {});
        graph->set_transform(place);
        graph->set_state(0);
        graph->enter(level.entity_processes, level.visibles, level.bodies, level.triggers);
        process.Attach(level.entity_processes,
                       {this, [](void* self) { static_cast<swinger*>(self)->graph->update(); }});
    }

    static void entered(void* context, tal::anim_graph* graph, int)
    {
        const Reference<Ostrel::Resource>& resource = static_cast<swinger*>(context)->resource;
        graph->push_clip({Ostrel::Animation::Get(resource, resource->FindAnimation("Swing")), 1.0f, -1});
    }

    Reference<Ostrel::Resource> resource;
    tal::cast_base record;
    boost::shared_ptr<tal::dynamic_collision> collision;
    boost::shared_ptr<tal::anim_graph> graph;
    Ostrel::Process process;
    std::vector<std::uint32_t> contacts;
};

// The models' meshes are made on the recording backend.
struct recording_backend {
    recording_backend()
    {
        platform::d3d11::InstallBackend(std::make_shared<platform::d3d11::Recorder>());
        context = Ostrel::Gx::ThreadContext::MakeRef();
    }
    ~recording_backend()
    {
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }
    std::shared_ptr<Ostrel::Gx::ThreadContext> context;
};

TEST(SkinnedCollision, AHitSphereFollowsItsSwingingBoneAndReportsEachPassOnce)
{
    const recording_backend backend;
    testsupport::DataFolder data{"skinned_collision_test"};
    data.Write("swinger.model", Swinger());
    level_rig level;
    Ostrel::Xfm<3, float> place;
    place.YawRotation(pi / 2).t = {10, 0, 5};
    swinger entity(level, Ostrel::Resource::GetByName("swinger.model"), place);

    // Another entity's sphere where the arm points straight up.
    touchable post;
    Ostrel::Xfm<3, float> top;
    top.Identity().t = Ostrel::TransformPoint({0, 1 + reach, 0}, place);
    const Reference<Ostrel::Solid::Object3> target =
        Ostrel::Solid::Object3::CreateIn(level.triggers, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.2f), top);
    target->SetCollideMask(0);
    target->SetCategoryMask(0x10);
    target->SetMass(0);
    target->SetUserData(&post.record);

    const tal::dynamic_collision::sphere_record& hit = entity.collision->spheres()[0];
    float worst = 0;
    for (int frame = 0; frame < 120; ++frame) {
        level.step();
        const float angle = 2 * pi * entity.graph->instance->GetTime();
        const vec3 expected = Ostrel::TransformPoint({reach * std::cos(angle), 1 + reach * std::sin(angle), 0}, place);
        const vec3 at = hit.object->GetPosition();
        worst =
            std::max({worst, std::fabs(at.x - expected.x), std::fabs(at.y - expected.y), std::fabs(at.z - expected.z)});
        ASSERT_EQ(hit.object->space, level.triggers.Get()) << frame;
    }
    EXPECT_LT(worst, 0.01f) << "the sphere keeps to its bone through the whole swing";
    EXPECT_FLOAT_EQ(hit.radius, 0.25f);
    EXPECT_EQ(entity.contacts, (std::vector<std::uint32_t>{0x10, 0x10})) << "one contact for each of the two passes";
}

}  // namespace
