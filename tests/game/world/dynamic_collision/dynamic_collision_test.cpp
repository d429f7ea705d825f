// Collision that follows a skeleton: the shapes each purpose asks for with the masks of both
// sets, shapes bound to their nodes and moved with them, the radius hysteresis, meshes of scaled
// nodes, the contact filter over frames, radius overrides and the level node builder.

#include "world/dynamic_collision/dynamic_collision.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Gfx/Resource/Resource.h"
#include "Gfx/Scene/Scene.h"
#include "model/ResourceWriter.h"
#include "model/RigWriter.h"
#include "scene/SceneWriter.h"
#include "support/data_folder.h"
#include "world/dynamic_collision/collision_value_override.h"
#include "world/entity/entity_factory_data.h"
#include "world/reactions/collider.h"

namespace {

using Ostrel::Reference;
using Ostrel::Solid::Object3;
using Ostrel::Solid::Shape;
using Ostrel::Solid::Space3;
using vec3 = Ostrel::Matrix<1, 3, float>;

// Builds collisions directly from flag bits over a small skeleton written to a data folder, so
// each test controls the pose, the spaces and the frame count itself. The usual path is make(),
// then enter(), which binds the shapes to the pose and puts them into the body or trigger space,
// then a changed node or transform followed by update(). Contacts are tested by calling a sphere's
// collide callback by hand and counting what gets through to the handler. The last tests cover the
// radius overrides, which act on collisions built while they are alive, and the builder for level
// nodes. These enumerators are the bone indices of Skeleton() and must keep its order.
enum bone { root, hit_sphere, world_sphere, world_mesh, reaction_sphere };

// Node positions are relative to the root, which stands at the origin.
std::vector<std::uint8_t> Skeleton()
{
    tools::RigInput rig;
    // Bones are found by name, and each one but the root has parent 0. ColSphere2_Hit and
    // ColMesh2_World are left out on purpose, so that tests can see what happens to a shape
    // without a node.
    rig.bones = {{"Root", tools::RigBone::kRoot, {0, 0, 0}},
                 {"ColSphere1_Hit", 0, {1, 0, 0}},
                 {"ColSphere1_World", 0, {0, 2, 0}},
                 {"ColMesh1_World", 0, {0, 0, 3}},
                 {"ColSphere1_Reaction", 0, {-1, 0, 0}}};
    tools::ResourceWriter writer;
    writer.AddRig("Skeleton", tools::WriteRig(rig));
    return writer.Write();
}

Reference<Shape> Ball()
{
    return Shape::CreateSphere({0, 0, 0}, 0.5f);
}

// A mesh shape for every mesh name.
Reference<Shape> AnyMesh(const char*)
{
    // Every lookup succeeds, so which meshes a collision gets depends on its flags alone.
    return Ball();
}

// Something to collide with. An object whose user data points to the record leads the contact
// filter to this collider. The record holds the address of its own collider, so a touchable must
// stay where it was built.
struct touchable : tal::collider {
    explicit touchable(std::int32_t id) : collider(id) { record.touched = this; }
    tal::reaction reaction() const override { return {}; }
    tal::cast_base record;
};

class DynamicCollision : public testing::Test {
protected:
    // The file has to be written before the resource is looked up by name. The pose is shared by
    // whatever collisions a test enters.
    void SetUp() override
    {
        m_data.Write("skeleton.model", Skeleton());
        pose = Ostrel::Pose::Create(Ostrel::Rig::Get(Ostrel::Resource::GetByName("skeleton.model"), 0));
    }

    // The handler logs only the bits of a contact, so the length of contacts tells how many passed
    // the filter.
    std::unique_ptr<tal::dynamic_collision> make(std::uint32_t flags,
                                                 tal::collision_mask_set set = tal::collision_mask_set::standard)
    {
        return std::make_unique<tal::dynamic_collision>(
            flags, set, &user, AnyMesh,
            [this](const Ostrel::Solid::CollideInfo3& info) { contacts.push_back(info.bits); });
    }

    // The pose is set first, so that entering finds the nodes and places the shapes without
    // waiting for an update. It may be called again after leave().
    void enter(tal::dynamic_collision& collision)
    {
        collision.set_pose(pose);
        collision.enter(process, body, trigger);
    }

    // Scales evenly on all three axes and recomputes the matrices, which the changed bone state
    // alone would leave stale. The shapes follow only at the collision's next update().
    void scale_node(int node, float scale)
    {
        Ostrel::BoneState& state = pose->GetBoneState(node);
        state.scale[0] = state.scale[1] = state.scale[2] = scale;
        pose->UpdateMatrices();
    }

    static const tal::dynamic_collision::sphere_record& sphere(const tal::dynamic_collision& collision,
                                                               const std::string& name)
    {
        for (const auto& each : collision.spheres())
            if (each.name == name)
                return each;
        // Throws for a name that was not built, which also makes a lookup a check that the flags
        // produced the sphere.
        throw std::invalid_argument(name);
    }

    // Declared before the pose, so the folder outlives it.
    testsupport::DataFolder m_data{"dynamic_collision_test"};
    Reference<Ostrel::Pose> pose;
    Reference<Ostrel::ProcessSpace> process = Ostrel::ProcessSpace::Create();
    Reference<Space3> body = Space3::Create(64);
    Reference<Space3> trigger = Space3::Create(64);
    tal::cast_base user;
    std::vector<std::uint32_t> contacts;
};

TEST_F(DynamicCollision, EachPurposeMakesItsNamedShapesWithTheMasksOfItsSet)
{
    // Holds what is compared of a shape; the defaulted comparison lets whole lists be checked at
    // once, including their order.
    struct shape {
        std::string name;
        std::uint32_t collide, category;
        bool blocking;

        bool operator==(const shape&) const = default;
    };
    const auto shapes_of = [](const tal::dynamic_collision& collision) {
        std::vector<shape> all;
        const auto add = [&](const tal::dynamic_collision::shape_record& record) {
            const Object3& object = *record.object;
            all.push_back({record.name, object.collideMask, object.categoryMask, record.blocking});
            // A blocking shape has the largest mass and the others have none, so the mass is
            // checked against the same flag that the lists compare.
            EXPECT_EQ(object.mass, record.blocking ? Ostrel::Solid::kMaxFloat : 0.0f) << record.name;
        };
        for (const auto& mesh : collision.meshes())
            add(mesh);
        for (const auto& sphere : collision.spheres())
            add(sphere);
        return all;
    };
    // Three meshes and 20 spheres, meshes first. AltReaction appears only here; the avatar list
    // has AltAction in its place, so both come to 20 spheres.
    const std::vector<shape> standard = {
        {"ColMesh1_World", 0x0, 0x1, true},           {"ColMesh2_World", 0x0, 0x1, true},
        {"ColMesh1_Hit", 0x41, 0x200, false},         {"ColSphere1_Reaction", 0x201E, 0x40, false},
        {"ColSphere2_Reaction", 0x201E, 0x40, false}, {"ColSphere3_Reaction", 0x201E, 0x40, false},
        {"ColSphere4_Reaction", 0x201E, 0x40, false}, {"ColSphere1_AltReaction", 0x20, 0x800, false},
        {"ColSphere1_Touch", 0x0, 0x80, false},       {"ColSphere2_Touch", 0x0, 0x80, false},
        {"ColSphere3_Touch", 0x0, 0x80, false},       {"ColSphere4_Touch", 0x0, 0x80, false},
        {"ColSphere1_Action", 0x0, 0x100, false},     {"ColSphere2_Action", 0x0, 0x100, false},
        {"ColSphere1_Hit", 0x11, 0x200, false},       {"ColSphere2_Hit", 0x11, 0x200, false},
        {"ColSphere3_Hit", 0x11, 0x200, false},       {"ColSphere4_Hit", 0x11, 0x200, false},
        {"ColSphere1_Shield", 0x0, 0x400, false},     {"ColSphere2_Shield", 0x0, 0x400, false},
        {"ColSphere3_Shield", 0x0, 0x400, false},     {"ColSphere4_Shield", 0x0, 0x400, false},
        {"ColSphere1_World", 0x0, 0x1, true},
    };
    const std::vector<shape> avatar = {
        {"ColMesh1_World", 0x0, 0x1, true},          {"ColMesh2_World", 0x0, 0x1, true},
        {"ColMesh1_Hit", 0x40, 0x8, false},          {"ColSphere1_Reaction", 0x3780, 0x1, false},
        {"ColSphere2_Reaction", 0x3780, 0x1, false}, {"ColSphere3_Reaction", 0x3780, 0x1, false},
        {"ColSphere4_Reaction", 0x3780, 0x1, false}, {"ColSphere1_Touch", 0x0, 0x2, false},
        {"ColSphere2_Touch", 0x0, 0x2, false},       {"ColSphere3_Touch", 0x0, 0x2, false},
        {"ColSphere4_Touch", 0x0, 0x2, false},       {"ColSphere1_Action", 0x0, 0x4, false},
        {"ColSphere2_Action", 0x0, 0x4, false},      {"ColSphere1_Hit", 0x440, 0x8, false},
        {"ColSphere2_Hit", 0x440, 0x8, false},       {"ColSphere3_Hit", 0x440, 0x8, false},
        {"ColSphere4_Hit", 0x440, 0x8, false},       {"ColSphere1_Shield", 0x0, 0x10, false},
        {"ColSphere2_Shield", 0x0, 0x10, false},     {"ColSphere3_Shield", 0x0, 0x10, false},
        {"ColSphere4_Shield", 0x0, 0x10, false},     {"ColSphere1_AltAction", 0x0, 0x20, false},
        {"ColSphere1_World", 0x0, 0x1, true},
    };
    // 0x3FF sets all ten flag bits, so each set yields everything it can make.
    const auto all_standard = make(0x3FF);
    EXPECT_EQ(shapes_of(*all_standard), standard);
    EXPECT_EQ(all_standard->spheres().size(), tal::dynamic_collision::max_spheres);
    EXPECT_EQ(shapes_of(*make(0x3FF, tal::collision_mask_set::avatar)), avatar);
    // Each object carries the user given at construction, which is how a contact finds its way
    // back to the owner.
    for (const auto& each : all_standard->spheres())
        EXPECT_EQ(each.object->GetUserData(), &user);
}

TEST_F(DynamicCollision, FlagsThatAskForNoShapeBuildNothingAndModelBuildersMakeNoMeshes)
{
    // Bits 0x100 and 0x200, alone or together, are not enough for the model builder to return a
    // collision; the result is null instead of an empty one.
    for (std::uint32_t flags : {0x000u, 0x100u, 0x200u, 0x300u})
        EXPECT_FALSE(tal::build_model_collision(flags, &user, {})) << flags;
    // Here the mesh bits do count, so the caller gets a collision with no shapes in it and has to
    // cope with empty lists.
    const auto meshes_only = tal::build_model_collision(0x003, &user, {});
    ASSERT_TRUE(meshes_only) << "meshes count even where none is found";
    EXPECT_TRUE(meshes_only->meshes().empty());
    EXPECT_TRUE(meshes_only->spheres().empty());

    // This builder uses the avatar set: 0x020 gives the four Hit spheres with the mask 0x440,
    // where the standard set has 0x11, and 0x100 adds nothing.
    const auto avatar = tal::build_model_collision_with_handler(0x120, &user, {});
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->spheres().size(), 4u) << "the avatar set has no AltReaction sphere";
    EXPECT_EQ(avatar->spheres()[0].object->collideMask, 0x440u);
}

TEST_F(DynamicCollision, ShapesFollowTheirNodesAndCarryNoScale)
{
    const auto collision = make(0x224);
    enter(*collision);
    Ostrel::Xfm<3, float> place;
    place.YawRotation(1.5707964f).t = {10, 0, 0};
    // Dividing by 0.5 doubles the basis. It is done after the rotation has been written, which
    // would otherwise replace it.
    place.basis = Ostrel::Matrix<3, 3, float>::Divide(place.basis, 0.5f);  // scaled by 2
    collision->set_transform(place);
    collision->update();

    // The reference is kept across leave() and the second enter(), so the records must stay in
    // place in between.
    const auto& hit = sphere(*collision, "ColSphere1_Hit");
    EXPECT_EQ(hit.object->space, trigger.Get());
    // The base radius of 1 times the scale of 2. The scale goes into the radius, and the basis
    // below keeps rows of length 1.
    EXPECT_FLOAT_EQ(hit.radius, 2.0f);
    const vec3 at = hit.object->GetPosition();
    EXPECT_NEAR(at.x, 10.0f, 1e-5f);
    EXPECT_NEAR(at.z, -2.0f, 1e-5f) << "node (1, 0, 0) turned a quarter about y and doubled";
    const auto& row = hit.object->basis.m[0];
    EXPECT_NEAR(row[0] * row[0] + row[1] * row[1] + row[2] * row[2], 1.0f, 1e-5f);
    EXPECT_EQ(sphere(*collision, "ColSphere1_World").object->space, body.Get());
    // Node -1 marks a sphere whose name is not in the skeleton. It keeps its record but is put
    // into no space.
    EXPECT_EQ(sphere(*collision, "ColSphere2_Hit").node, -1) << "a name without a node stays inactive";
    EXPECT_EQ(sphere(*collision, "ColSphere2_Hit").object->space, nullptr);

    collision->leave();
    for (const auto& each : collision->spheres())
        EXPECT_EQ(each.object->space, nullptr) << each.name;
    // The transform survives leaving: the radius is 2 again although set_transform() is not called
    // a second time.
    enter(*collision);
    EXPECT_EQ(hit.object->space, trigger.Get()) << "entering again brings the shapes back";
    EXPECT_FLOAT_EQ(hit.radius, 2.0f);
}

TEST_F(DynamicCollision, SpheresChangeOnlyBeyondTheHysteresisAndSwitchOffBelowTheSmallestRadius)
{
    const auto collision = make(0x020);
    enter(*collision);
    const auto& hit = sphere(*collision, "ColSphere1_Hit");
    // Each scale is compared with the radius last taken over, not with the previous scale. 1.04 is
    // only 0.04 away from 1 and changes nothing, while 1.06 is taken. 0.005 switches the sphere
    // off with radius 0; from there 0.04 is still too small a change and 0.06 brings it back.
    // 0.009 is 0.051 away from 0.06, enough to be noticed, and too small to stay on.
    const struct {
        float scale;
        float radius;
        bool in_space;
    } steps[] = {
        {1.04f, 1.0f, true},  {1.06f, 1.06f, true}, {1.0f, 1.0f, true},    {0.005f, 0.0f, false},
        {0.04f, 0.0f, false}, {0.06f, 0.06f, true}, {0.009f, 0.0f, false},
    };
    for (const auto& step : steps) {
        scale_node(hit_sphere, step.scale);
        collision->update();
        EXPECT_FLOAT_EQ(hit.radius, step.radius) << step.scale;
        EXPECT_EQ(hit.object->space != nullptr, step.in_space) << step.scale;
        // The solid shape is compared only while the sphere is in a space; there it must agree
        // with the record.
        if (step.in_space) {
            EXPECT_FLOAT_EQ(hit.object->shape->sphere.radius, step.radius) << step.scale;
        }
    }
}

TEST_F(DynamicCollision, AMeshLeavesTheWorldWhileItsNodeIsScaledDown)
{
    // 0x001 asks for the two World meshes, and only the first has a node in the skeleton.
    const auto collision = make(0x001);
    ASSERT_EQ(collision->meshes().size(), 2u);
    enter(*collision);
    const auto& mesh = collision->meshes()[0];
    EXPECT_EQ(mesh.object->space, body.Get());
    // Already at its node (0, 0, 3) after entering, with no update in between.
    EXPECT_NEAR(mesh.object->GetPosition().z, 3.0f, 1e-6f);
    EXPECT_EQ(collision->meshes()[1].object->space, nullptr) << "ColMesh2_World has no node";
    // At 1 and above the mesh is in the world, while even 0.98 takes it out. The scales alternate
    // so that leaving and coming back are both seen twice.
    for (const auto& [scale, in_world] : {std::pair{0.98f, false}, {1.0f, true}, {0.5f, false}, {1.5f, true}}) {
        scale_node(world_mesh, scale);
        collision->update();
        EXPECT_EQ(mesh.object->space != nullptr, in_world) << scale;
    }
    // Reads the last scale of the loop. Unlike a sphere, whose scale moves into its radius, a mesh
    // carries it in the basis.
    EXPECT_NEAR(mesh.object->basis.m[0][0], 1.5f, 1e-6f) << "a mesh keeps its node's scale";
}

TEST_F(DynamicCollision, APairIsItsColliderAndBitsAndFourEntriesRememberPairs)
{
    const auto collision = make(0x020);
    enter(*collision);
    Object3& self = *collision->spheres()[0].object;
    touchable enemy(7), crate(8);
    // The wall gets no user data, so no collider can be found through it.
    const Reference<Object3> enemy_object = Object3::Create(), crate_object = Object3::Create(),
                             wall = Object3::Create();
    enemy_object->SetUserData(&enemy.record);
    crate_object->SetUserData(&crate.record);
    const auto touch_at = [&](std::uint32_t frame, Object3& other, std::uint32_t bits) {
        // The frame count only goes up, so calls must come in order of their frames. Several calls
        // with the same frame stand for contacts within one frame.
        while (process->FrameCount() < frame)
            process->Update();
        // Calls the callback the collision has put on its own object, the way the solver reports a
        // contact, so no real overlap is needed.
        self.collideCallback.function(self.collideCallback.user, {&self, &other, {0, 1, 0}, 0, 0.1f, bits});
    };

    touch_at(13, *enemy_object, 0x200);
    touch_at(13, *enemy_object, 0x200);
    EXPECT_EQ(contacts.size(), 1u);
    touch_at(13, *enemy_object, 0x010);
    EXPECT_EQ(contacts.size(), 2u) << "other bits are another contact";
    touch_at(16, *enemy_object, 0x200);
    // The pair was last seen at frame 13, and 16 - 13 = 3 makes it new again.
    EXPECT_EQ(contacts.size(), 3u) << "three frames without it end the contact";
    touch_at(16, *wall, 0x200);
    touch_at(16, *wall, 0x200);
    EXPECT_EQ(contacts.size(), 5u) << "objects without a collider always reach the handler";
    // Four different bits make four pairs out of one collider, enough to fill every entry. They
    // bring the count from 5 to 9.
    for (std::uint32_t bits : {0x1u, 0x2u, 0x4u, 0x8u})
        touch_at(17, *crate_object, bits);
    // Last seen one frame earlier, so it would still be held back if it were remembered.
    touch_at(17, *enemy_object, 0x200);
    EXPECT_EQ(contacts.size(), 10u) << "four other pairs pushed it out";

    // The crate's 0x8 was reported in this same frame, so only the reset lets it through again.
    collision->reset_contacts();
    touch_at(17, *crate_object, 0x8);
    EXPECT_EQ(contacts.size(), 11u);
}

TEST_F(DynamicCollision, TheFramesOfOnePairDecideWhichContactsReachTheHandler)
{
    touchable enemy(3);
    const Reference<Object3> other = Object3::Create();
    other->SetUserData(&enemy.record);
    // A gap of two frames continues a contact and a gap of three ends it: 11 to 13 is silent, 11
    // to 14 reports again. Every touch renews the contact, even one that is held back, so 10, 12,
    // 14, 16 is reported once although 16 is six frames after the report.
    const struct {
        std::vector<std::uint32_t> frames;
        std::size_t reported;
    } cases[] = {{{10, 11}, 1}, {{10, 11, 13}, 1}, {{10, 11, 14}, 2}, {{10, 12, 14, 16}, 1}, {{10, 13}, 2}};
    for (const auto& c : cases) {
        // Each case gets a new collision with an empty memory and a new process space, since the
        // old frame count cannot go back to 10.
        const auto collision = make(0x020);
        process = Ostrel::ProcessSpace::Create();
        enter(*collision);
        Object3& sphere = *collision->spheres()[0].object;
        contacts.clear();
        for (std::uint32_t frame : c.frames) {
            while (process->FrameCount() < frame)
                process->Update();
            sphere.collideCallback.function(sphere.collideCallback.user,
                                            {&sphere, other.Get(), {0, 1, 0}, 0, 0, 0x200});
        }
        EXPECT_EQ(contacts.size(), c.reported) << testing::PrintToString(c.frames);
    }
}

TEST_F(DynamicCollision, AFifthOverrideRegistersNothingAndTheOthersStay)
{
    // On the heap, so that it can be given up in the middle of the test while the others stay.
    auto first = std::make_unique<tal::collision_value_override>("ColSphere1_Hit", 0.3f);
    tal::collision_value_override second("ColSphere2_Hit", 0.4f), third("ColSphere1_Touch", 0.5f),
        fourth("ColSphere1_Shield", 0.6f);
    {
        // All four places are taken, so this one is ignored and the Reaction sphere keeps the
        // default radius of 1. Its end must not take a place away from the others, which
        // after_fifth checks.
        tal::collision_value_override fifth("ColSphere1_Reaction", 0.7f);
        const auto collision = make(0x06C);
        EXPECT_FLOAT_EQ(sphere(*collision, "ColSphere1_Hit").base_radius, 0.3f);
        EXPECT_FLOAT_EQ(sphere(*collision, "ColSphere1_Shield").base_radius, 0.6f);
        EXPECT_FLOAT_EQ(sphere(*collision, "ColSphere1_Reaction").base_radius, 1.0f);
    }
    const auto after_fifth = make(0x06C);
    EXPECT_FLOAT_EQ(sphere(*after_fifth, "ColSphere1_Touch").base_radius, 0.5f);
    EXPECT_FLOAT_EQ(sphere(*after_fifth, "ColSphere2_Hit").base_radius, 0.4f);
    // Frees a place for the next override. With all four still held, lower_case would register
    // nothing and the check of its spelling would prove nothing.
    first.reset();
    tal::collision_value_override lower_case("colsphere1_reaction", 0.2f);
    const auto after_first = make(0x024);
    // Back at the default, since an override ends with its object.
    EXPECT_FLOAT_EQ(sphere(*after_first, "ColSphere1_Hit").base_radius, 1.0f);
    EXPECT_FLOAT_EQ(sphere(*after_first, "ColSphere1_Reaction").base_radius, 1.0f) << "names are case-sensitive";
}

// A level that answers mesh lookups only; nothing else is used by the node builder.
class mesh_level : public tal::entity_factory_data {
public:
    // Keeps every name asked for, including those answered with no shape.
    std::vector<std::string> asked;

    Reference<Shape> dynamic_collision_mesh(const Ostrel::EntityData&, const char* name) override
    {
        asked.push_back(name);
        // Only one of the World meshes exists, so the test can tell a mesh that was asked for from
        // one that was built.
        return std::string(name) == "ColMesh1_World" ? Ball() : Reference<Shape>();
    }

    // A reference has to be returned and there is none to give, so a call throws; the pointer
    // results elsewhere can simply be empty.
    tal::owner& owner() override { throw std::logic_error("unused"); }
    tal::locality_control* locality_control() override { return nullptr; }
    boost::shared_ptr<tal::objectives> objectives() override { return {}; }
    int next_id() override { return 1; }
    boost::shared_ptr<const tal::point> player_point() override { return {}; }
    boost::shared_ptr<const tal::target> player_target() override { return {}; }
    boost::shared_ptr<tal::mortal> player_mortal() override { return {}; }
    boost::weak_ptr<tal::avatar> player_avatar() override { return {}; }
    boost::shared_ptr<tal::event_system> event_system() override { return {}; }
    boost::shared_ptr<tal::particle_system> particle_system() override { return {}; }
    boost::shared_ptr<tal::sound_engine> sound_engine() override { return {}; }
    boost::shared_ptr<tal::uv_scroll> uv_scroll() override { return {}; }
    boost::shared_ptr<tal::animation_events_handler> animation_events_handler() override { return {}; }
    void find_node(Ostrel::EntityData&, const char*) override {}
    Reference<Ostrel::Spline> parent_route(const Ostrel::EntityData&) override { return {}; }
    Reference<Ostrel::Spline> route(const char*) override { return {}; }
    Reference<Ostrel::VisibleSpace3>& visible_space() override { throw std::logic_error("unused"); }
    // Both process spaces return the same empty member, as do the body and trigger spaces below.
    Reference<Ostrel::ProcessSpace>& global_process_space() override { return m_process; }
    Reference<Ostrel::ProcessSpace>& process_space() override { return m_process; }
    Reference<Space3>& body_space() override { return m_space; }
    Reference<Space3>& trigger_space() override { return m_space; }
    boost::shared_ptr<tal::pickup_space> pickup_space() override { return {}; }
    boost::function<void(const char*)> message_request() override { return {}; }

private:
    Reference<Ostrel::ProcessSpace> m_process;
    Reference<Space3> m_space;
};

TEST_F(DynamicCollision, ALevelNodeAsksForWorldAndMeleeShapesByItsProperties)
{
    // The entities are read back by index in the order they are added: 0 has both properties off,
    // 1 only world collision, 2 only melee collision. A property that is not written counts as
    // off.
    tools::SceneWriter writer;
    writer.AddEntity("Prop").Integer("World collision", 0).Integer("Melee collision", 0);
    writer.AddEntity("Prop").Integer("World collision", 1);
    writer.AddEntity("Prop").Integer("Melee collision", 1);
    m_data.Write("nodes.lvl.scene", writer.Write());
    const Reference<Ostrel::Scene> scene = Ostrel::Scene::GetByName("nodes.lvl.scene");
    mesh_level level;

    // With nothing asked for the result is null, and the level is not even consulted about meshes.
    EXPECT_FALSE(tal::build_node_collision(scene->GetEntity(0), level, &user, {}));
    EXPECT_TRUE(level.asked.empty());

    const auto world = tal::build_node_collision(scene->GetEntity(1), level, &user, {});
    ASSERT_TRUE(world);
    // Both names are looked up, but the level has no second mesh and so only the first gets a
    // record.
    EXPECT_EQ(level.asked, (std::vector<std::string>{"ColMesh1_World", "ColMesh2_World"}));
    ASSERT_EQ(world->meshes().size(), 1u);
    EXPECT_EQ(world->meshes()[0].name, "ColMesh1_World");
    ASSERT_EQ(world->spheres().size(), 1u);
    EXPECT_EQ(world->spheres()[0].name, "ColSphere1_World");

    // The names pile up across builds, so the list is emptied to show the melee lookups alone.
    level.asked.clear();
    const auto melee = tal::build_node_collision(scene->GetEntity(2), level, &user, {});
    ASSERT_TRUE(melee);
    EXPECT_EQ(level.asked, std::vector<std::string>{"ColMesh1_Hit"});
    // The full standard set has 20 spheres; leaving out ColSphere1_World gives 19.
    EXPECT_EQ(melee->spheres().size(), 19u) << "every standard sphere but the World one";
}

}  // namespace
