// The frame the walking enemies share, on a test enemy that keeps every contact it gets: what the
// bits of a contact are for each of its shape kinds against each shape of the probe avatar, that
// level geometry is no toucher, and how a facing reads back from a basis.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <vector>

#include "entities/enemy_frame/enemy_shapes.h"
#include "entities/enemy_frame/facing.h"
#include "entities/enemy_frame/toucher.h"
#include "entities/enemy_frame/walking_enemy.h"
#include "entities/enemy_frame/world_sphere_contacts.h"
#include "game/entities/enemy_rig/enemy_level.h"
#include "game/entities/enemy_rig/probe_player.h"

namespace {

using enemy_test::vec3;

struct seen_contact {
    std::uint32_t bits;
    bool from_entity;
};

// Carries every kind of shape, the world sphere's contacts reported too, and keeps what it gets.
class keeping_enemy : public tal::walking_enemy {
public:
    explicit keeping_enemy(const boost::shared_ptr<tal::animation_events_handler>& handler)
        : walking_enemy({"keeping_enemy", 15.0f, tal::enemy_shapes::with_world_sphere, "Keeping.model"}, handler, 7,
                        Ostrel::Xfm<3, float>().Identity()),
          m_world_sphere(graph().collision, [this](const Ostrel::Solid::CollideInfo3& c) { on_contact(c); })
    {
        m_idle = clip("Idle");
        configure_states(this, nullptr, &keeping_enemy::entered);
        graph().set_state(0);
        set_body_mass(Ostrel::Solid::kMaxFloat);
    }

    tal::reaction reaction() const override { return tal::nothing_reaction(); }

    std::vector<seen_contact> contacts;

private:
    static void entered(void* self, tal::anim_graph* graph, int)
    {
        graph->push_clip({static_cast<keeping_enemy*>(self)->m_idle, 1.0f, -1});
    }
    void update() override { body().step(); }
    void on_contact(const Ostrel::Solid::CollideInfo3& c) override
    {
        contacts.push_back({c.bits, tal::toucher_of(c) != nullptr});
    }

    Ostrel::Reference<Ostrel::Animation> m_idle;
    tal::world_sphere_contacts m_world_sphere;
};

class EnemyFrame : public testing::Test {
protected:
    EnemyFrame()
    {
        enemy_test::write_enemy_model(level.data, "Keeping.model", {{"Idle", 60}});
        enemy = boost::make_shared<keeping_enemy>(level.handler);
        level.place(enemy);
        probe = std::make_unique<probe_player>(*level.rig, far_away);
        level.rig->step(2);
    }

    ~EnemyFrame() override
    {
        probe.reset();
        enemy.reset();
    }

    // The bits the enemy's shapes report while the probe's shape touches the spot, for one frame
    // after a long gap.
    std::uint32_t bits_at(const vec3& spot)
    {
        probe->move_to(far_away);
        level.rig->step(4);
        enemy->contacts.clear();
        probe->move_to(spot - vec3{0, 0.5f, 0});
        level.rig->step();
        std::uint32_t bits = 0;
        for (const seen_contact& c : enemy->contacts) {
            EXPECT_TRUE(c.from_entity);
            bits |= c.bits;
        }
        return bits;
    }

    const vec3 far_away = {20, 0, 20};
    enemy_test::enemy_level level{"enemy_frame_test"};
    boost::shared_ptr<keeping_enemy> enemy;
    std::unique_ptr<probe_player> probe;
};

TEST_F(EnemyFrame, ContactBitsOfEachShapeKindAgainstEachShapeOfTheAvatar)
{
    using shape = probe_player::shape;
    struct row {
        std::uint32_t kind;
        shape worn;
        std::uint32_t bits;
    };
    const row table[] = {
        // The reaction spheres meet the touch, action, hit and shield spheres.
        {tal::collision_reaction_spheres, probe_player::reaction_sphere, 0},
        {tal::collision_reaction_spheres, probe_player::touch_sphere, 0x2},
        {tal::collision_reaction_spheres, probe_player::action_sphere, 0x4},
        {tal::collision_reaction_spheres, probe_player::hit_sphere, 0x8 | 0x40},
        {tal::collision_reaction_spheres, probe_player::shield_sphere, 0x10},
        // The hit sphere meets the avatar's reaction sphere (1 | 0x200) and its shield.
        {tal::collision_hit_spheres, probe_player::reaction_sphere, 0x1 | 0x200},
        {tal::collision_hit_spheres, probe_player::touch_sphere, 0},
        {tal::collision_hit_spheres, probe_player::hit_sphere, 0},
        {tal::collision_hit_spheres, probe_player::shield_sphere, 0x10},
        // The avatar's reaction sphere finds the touch, action and shield spheres, its hit sphere the
        // shields.
        {tal::collision_touch_spheres, probe_player::reaction_sphere, 0x80},
        {tal::collision_touch_spheres, probe_player::hit_sphere, 0},
        {tal::collision_action_spheres, probe_player::reaction_sphere, 0x100},
        {tal::collision_shield_spheres, probe_player::reaction_sphere, 0x400},
        {tal::collision_shield_spheres, probe_player::hit_sphere, 0x400},
        // The AltReaction sphere meets only 0x20, which the avatar does not carry.
        {tal::collision_alt_reaction_sphere, probe_player::reaction_sphere, 0},
        {tal::collision_alt_reaction_sphere, probe_player::hit_sphere, 0},
    };
    probe->set_body_in_level(false);
    for (const row& r : table) {
        SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << r.kind << ", probe shape " << r.worn);
        probe->wear(1u << r.worn);
        EXPECT_EQ(bits_at(enemy_test::shape_spot(r.kind)), r.bits);
    }
}

TEST_F(EnemyFrame, AWalkingBodyAgainstTheWorldSphereReportsBitOne)
{
    probe->wear(0);
    // The probe's body centre on the sphere's: it is pushed out, and the contact reported.
    EXPECT_EQ(bits_at(enemy_test::shape_spot(tal::collision_world_sphere)), 0x1u);
}

TEST_F(EnemyFrame, LevelGeometryIsNoToucher)
{
    // Geometry where the hit sphere meets it: category 1, no entity behind it.
    Ostrel::Xfm<3, float> at = Ostrel::Xfm<3, float>().Identity();
    at.t = enemy_test::shape_spot(tal::collision_hit_spheres);
    const auto rock =
        Ostrel::Solid::Object3::CreateIn(level.rig->triggers, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 0.5f), at);
    rock->SetCategoryMask(1);
    rock->SetCollideMask(0);
    rock->SetMass(0.0f);
    enemy->contacts.clear();
    level.rig->step();
    rock->SetSpace(nullptr);
    ASSERT_EQ(enemy->contacts.size(), 1u);
    EXPECT_EQ(enemy->contacts[0].bits, 0x1u);
    EXPECT_FALSE(enemy->contacts[0].from_entity);
}

TEST_F(EnemyFrame, JoinsAndLeavesTheLevelWithTheLocality)
{
    EXPECT_EQ(enemy->type_name(), "keeping_enemy");
    EXPECT_TRUE(enemy->body().collision_space());
    level.rig->look_at({0, 5, -100}, {0, 0, -200});
    level.rig->step();
    EXPECT_FALSE(enemy->body().collision_space());
    EXPECT_FALSE(enemy->graph().process_space);
}

TEST(EnemyFacing, ReadsBackTheAngleOfItsBasisWithin0To2Pi)
{
    struct row {
        float angle;
        float read_back;
    };
    const row table[] = {
        {0, 0},
        {tal::pi / 2, tal::pi / 2},
        {tal::pi, tal::pi},
        {3 * tal::pi / 2, 3 * tal::pi / 2},
        {5.0f, 5.0f},
        // The float basis of an angle just below 2 pi is the basis of 2 pi itself.
        {tal::two_pi - 1e-4f, 0},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.angle);
        const float read = tal::facing_of(tal::facing_basis(r.angle));
        EXPECT_NEAR(read, r.read_back, 1e-3f);
        EXPECT_GE(read, 0.0f);
        EXPECT_LT(read, tal::two_pi);
    }
}

TEST(EnemyFacing, ForwardIsAlongTheFacing)
{
    const vec3 forward = tal::forward_of(tal::pi / 2);
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-6f);
    EXPECT_NEAR(std::atan2(forward.x, forward.z), tal::pi / 2, 1e-6f);
}

}  // namespace
