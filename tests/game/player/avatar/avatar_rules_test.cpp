// What contacts and collected pickups do to the avatar, row by row: each row starts from a fresh
// avatar standing in the demo level.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <string>

#include "avatar_world.h"
#include "world/reactions/reaction.h"

namespace {

using avatar_test::access;
using avatar_test::avatar_world;
using avatar_test::prop;
using avatar_test::vec3;

// In front of the ducts and focus points below, which lie further along +x: a focus point 300 away
// sits at x = 316.
constexpr vec3 start{16, 0, 0};

// Contacts and pickups go straight into on_contact and collect, so a test needs no physics step to
// bring them about. Effects are then read from the avatar, its save record, or the count of
// pickups the level keeps.
class AvatarRules : public testing::Test {
protected:
    // Googletest builds a new fixture for each test, so nothing carries over between tests. Rows
    // inside one test share this avatar unless they add their own, and must reset whatever they
    // depend on.
    void SetUp() override { world.stand_at(start); }

    // Touches the avatar with a prop answering the reaction, placed at the offset from the body.
    void touch(std::uint32_t bits, const tal::reaction& answer, const vec3& offset = {0, 0, -1})
    {
        // Of no category, so that only this contact is reported.
        prop other(world.level.triggers, world.avatar->body_position() + offset, 0.1f, 0, answer);
        // The contact holds a bare pointer into the prop, which lives until the end of this call.
        // Fields not set here stay at their defaults.
        Ostrel::Solid::CollideInfo3 info{};
        info.other = &other.object();
        info.bits = bits;
        world.avatar->on_contact(info);
    }
    // The state the avatar has asked its animation graph for, which is how a reaction to a contact
    // shows before any frame is run.
    int requested() const { return world.avatar->anim_graph().requested_state; }
    // Also clears an earlier request: after set_state(0), requested() reads 0 until something asks
    // for a new state.
    void set_state(int state) { world.avatar->creature()->anim_graph()->set_state(state); }
    // A green crystal, kept by the level as the factory keeps it, then taken by the avatar.
    boost::shared_ptr<tal::item_pickup> give_item()
    {
        auto item = make_item();
        world.level.owner.add(item);
        item->die();
        world.avatar->exchange(item);
        return item;
    }
    // The item is not yet among the level's pickups, so carrying it does not change the level's
    // living count.
    boost::shared_ptr<tal::item_pickup> make_item()
    {
        return tal::make_item_pickup(9, "pickup_crystal_green", Ostrel::Xfm<3, float>().Identity(), {0, 0, 0},
                                     world.handler);
    }

    avatar_world world;
};

// A reaction known by its name, with defaults for rows where the name alone decides the outcome.
tal::reaction kind(const char* name, float strength = 1.0f, const vec3& direction = {0, 0, 0})
{
    return tal::reaction(re::name(name), strength, direction);
}

TEST_F(AvatarRules, ShieldStopsOnlyTheFallingAnvil)
{
    // Both bits arrive in one contact. The 0x200 bit alone lets the anvil kill, as the rows of the
    // next test show, so it is 0x10 that saves the avatar here.
    touch(0x10 | 0x200, tal::anvil_flatten_reaction());
    EXPECT_EQ(requested(), 17) << "the umbrella takes the blow";
    EXPECT_EQ(world.avatar->health_value(), 100.0f) << "and nothing else happens";

    // Without this the 17 requested by the first blow would still be there, and the check for 0
    // would fail.
    set_state(0);
    touch(0x10, tal::standard_reaction(30));
    EXPECT_EQ(requested(), 0);
    EXPECT_EQ(world.avatar->health_value(), 100.0f);
    EXPECT_FALSE(world.avatar->hurt());
}

TEST_F(AvatarRules, DeathKindsKillWithTheirCause)
{
    // The state is the one the avatar is in when touched. Cause and dies are what is expected
    // afterwards.
    struct row {
        std::uint32_t bits;
        tal::reaction answer;
        int state;
        int cause;  // before: 3
        bool dies;
    };
    // The anvil kills in state 0 but spares the avatar in 13, 14 and 17, the last being the state
    // the umbrella asks for above. A spared avatar keeps the cause 3 it had before.
    const row rows[] = {
        {0x2000, kind("Pit"), 0, 1, true},
        {0x2000, kind("Lava"), 0, 2, true},
        {0x2000, kind("Water"), 0, 3, true},
        {0x2000, kind("steam"), 0, 4, true},
        {0x2000, kind("Electrocute"), 0, 6, true},
        {0x2000, kind("Soft Death"), 0, 8, true},
        {0x2000, kind("Quicksand"), 0, 3, true},
        {0x2000 | 0x200, kind("Pit"), 0, 1, true},
        {0x200, tal::death_reaction(), 0, 3, true},
        {0x200, tal::anvil_flatten_reaction(), 0, 5, true},
        {0x200, tal::anvil_flatten_reaction(), 13, 3, false},
        {0x200, tal::anvil_flatten_reaction(), 14, 3, false},
        {0x200, tal::anvil_flatten_reaction(), 17, 3, false},
        {0x200, kind("flatten"), 0, 5, true},
        {0x200, kind("burn"), 0, 0, true},
        {0x200, tal::hug_reaction(1), 0, 7, true},
        {0x200, kind("vacuum"), 0, 0, true},
        {0x200, kind("projectile"), 0, 3, false},
    };
    // The avatar is shared by the rows, and most of them kill it, so state, health and cause are
    // all put back first.
    for (const row& r : rows) {
        set_state(r.state);
        access::set_health(*world.avatar, 100);
        access::set_death_cause(*world.avatar, 3);
        // The deadly kinds take no notice of it.
        access::set_invulnerability(*world.avatar, 50);
        touch(r.bits, r.answer);
        // The row is a reference into the array, so the difference of addresses is its index.
        const std::string where = "row " + std::to_string(&r - rows);
        EXPECT_EQ(world.avatar->death_cause(), r.cause) << where;
        EXPECT_EQ(world.avatar->health_value() == 0.0f, r.dies) << where;
    }
}

TEST_F(AvatarRules, DamageHurtsAndKnocksOnlyWhileVulnerable)
{
    struct row {
        tal::reaction answer;
        vec3 from;  // the other's offset from the body
        float health;
        float knock_x, knock_z;
    };
    // A push direction of full length is multiplied by 5: (0.6, 0.8) gives (3, 4). The short one,
    // about 0.14 long, is replaced by the direction from the other to the avatar: a pusher at x =
    // -2 knocks toward +x. The knockaway comes from +z and so throws toward -z.
    const row rows[] = {
        {tal::standard_reaction(10), {0, 0, -1}, 90, 0, 0},
        {tal::push_reaction(20, {0.6f, 0, 0.8f}), {0, 0, -1}, 80, 3, 4},
        // A short push direction knocks straight away from the pusher, by 5.
        {tal::push_reaction(5, {0.1f, 0, 0.1f}), {-2, 0, 0}, 95, 5, 0},
        {tal::knockaway_reaction(10, {0, 2, 0}), {0, 0, 1}, 90, 0, -10},
    };
    for (const row& r : rows) {
        access::set_health(*world.avatar, 100);
        // Below zero means vulnerable. A count of 10, set further down, makes the same contact
        // bounce off.
        access::set_invulnerability(*world.avatar, -1);
        // A cause other than 0, so that the check below sees the hit reset it.
        access::set_death_cause(*world.avatar, 4);
        touch(0x200, r.answer, r.from);
        EXPECT_TRUE(world.avatar->hurt());
        EXPECT_EQ(world.avatar->death_cause(), 0);
        EXPECT_FLOAT_EQ(world.avatar->health_value(), r.health);
        EXPECT_NEAR(world.avatar->knock().first, r.knock_x, 1e-4f);
        EXPECT_NEAR(world.avatar->knock().second, r.knock_z, 1e-4f);

        // The same blow again, now against an invulnerable avatar. The frame has to run before it:
        // the hurt flag of the first blow would otherwise still be up, and the check could not
        // tell the two apart.
        access::set_health(*world.avatar, 100);
        access::set_invulnerability(*world.avatar, 10);
        world.frame();  // serves the hurt
        touch(0x200, r.answer, r.from);
        EXPECT_FALSE(world.avatar->hurt()) << "invulnerable";
        EXPECT_EQ(world.avatar->health_value(), 100.0f);
    }
}

TEST_F(AvatarRules, CheckpointsMoveTheRespawnPointAndTheTransitionEndsTheLevel)
{
    Ostrel::Xfm<3, float> respawn = Ostrel::Xfm<3, float>().Identity();
    respawn.t = {3, 4, 5};
    // The name decides what a checkpoint does: this one moves the respawn point to the transform's
    // translation, while "level_transition" with the same bits ends the level.
    touch(0x1000, tal::checkpoint_reaction("cp", respawn));
    EXPECT_EQ(world.avatar->respawn_point(), (vec3{3, 4, 5}));
    EXPECT_FALSE(world.avatar->finished());

    // Something to find in the record afterwards: the 70 coins become run_coins and the piece of
    // clothing becomes one unlock.
    access::set_coins(*world.avatar, 70);
    world.avatar->collect("random_clothing");
    touch(0x1000, tal::checkpoint_reaction("level_transition", respawn));
    EXPECT_TRUE(world.avatar->finished());
    EXPECT_TRUE(world.avatar->leave_requested());
    EXPECT_EQ(world.avatar->respawn_point(), (vec3{3, 4, 5})) << "not a respawn point";
    EXPECT_EQ(world.record.run_coins, 70);
    EXPECT_EQ(world.record.unlocks, 1);
    EXPECT_EQ(world.record.run_time, world.avatar->frames());
    EXPECT_FALSE(tal::save_game_level_data::committed(&world.record)) << "the next level commits it";
    const int run_time = world.record.run_time;
    world.avatar->finish_level(false);  // quit from the pause menu before the level is left
    EXPECT_EQ(world.record.run_time, run_time) << "the run is added to the record once";
    EXPECT_EQ(world.record.unlocks, 1);
    // Worth 100 coins during play, but the level is finished, so the count stays at the 70 already
    // in the record.
    world.avatar->collect(re::name("gold coin"));
    EXPECT_EQ(world.avatar->coins(), world.record.run_coins) << "nothing is counted after the record is written";
}

TEST_F(AvatarRules, OnlyAShrunkAvatarEntersADuct)
{
    // Both ends lie away from the avatar, so its body position tells whether it was taken to the
    // entry.
    Ostrel::Xfm<3, float> entry = Ostrel::Xfm<3, float>().Identity(), exit = entry;
    entry.t = {18, 1, 0};
    exit.t = {30, 2, 0};
    // At full scale the contact is ignored.
    touch(0x80, tal::duct_reaction(entry, exit));
    EXPECT_FALSE(world.avatar->in_duct());

    world.avatar->set_scale(0.5f);
    touch(0x80, tal::duct_reaction(entry, exit));
    EXPECT_TRUE(world.avatar->in_duct());
    EXPECT_EQ(requested(), 23);
    EXPECT_EQ(world.avatar->body_position(), entry.t);
    EXPECT_NEAR(world.avatar->anim_graph().transform().basis.m[0][0], 0.5f, 1e-5f) << "scaled to the avatar";

    // Back to state 0, so that the trip under way, not the animation state, is what refuses the
    // second duct. Its ends are swapped: taking it would move the body to (30, 2, 0).
    set_state(0);
    touch(0x80, tal::duct_reaction(exit, entry));
    EXPECT_EQ(world.avatar->body_position(), entry.t) << "one trip at a time";
}

TEST_F(AvatarRules, ContactsWithoutAColliderAreIgnored)
{
    // Made directly as a solid object, unlike the props, so no reaction is attached to it. The
    // bits below are ones that kill or hurt when a reaction comes with them.
    Ostrel::Reference<Ostrel::Solid::Object3> wall = Ostrel::Solid::Object3::CreateIn(
        {}, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, 1.0f), Ostrel::Xfm<3, float>().Identity());
    Ostrel::Solid::CollideInfo3 info{};
    info.other = wall.Get();
    info.bits = 0x2000 | 0x200;
    world.avatar->on_contact(info);
    EXPECT_EQ(world.avatar->health_value(), 100.0f);
}

TEST_F(AvatarRules, CollectedPickupsTakeEffectByKind)
{
    struct row {
        const char* kind;
        float scale;
        bool carrying;
        int coins;     // from 5
        float health;  // from 90
        int weapon;
        int clothing;
        std::size_t launched;  // pickups handed to the level
    };
    // Coins add 10, 100 and 1000 to the 5 held. At half scale health still works, but weapons and
    // clothing are not taken. With an item in hand the hammer does not become the weapon and one
    // pickup goes to the level. A feather changes none of these values.
    const row rows[] = {
        {"coin", 1, false, 15, 90, 0, 0, 0},
        {"Gold Coin", 1, false, 105, 90, 0, 0, 0},
        {"platinum coin", 1, false, 1005, 90, 0, 0, 0},
        {"health", 1, false, 5, 100, 0, 0, 0},
        {"health", 0.5f, false, 5, 100, 0, 0, 0},
        {"hammer", 1, false, 5, 90, 1, 0, 0},
        {"umbrella", 1, false, 5, 90, 2, 0, 0},
        {"anvil4d", 1, false, 5, 90, 3, 0, 0},
        {"hammer", 1, true, 5, 90, 0, 0, 1},
        {"hammer", 0.5f, false, 5, 90, 0, 0, 0},
        {"random_clothing", 1, false, 5, 90, 0, 1, 0},
        {"random_clothing", 0.5f, false, 5, 90, 0, 0, 0},
        {"feather", 1, false, 5, 90, 0, 0, 0},
    };
    for (const row& r : rows) {
        // Weapon, clothing and carried item would otherwise leak from one row into the next.
        const boost::shared_ptr<tal::avatar> fresh = world.add_avatar();
        access::set_coins(*fresh, 5);
        access::set_health(*fresh, 90);
        fresh->creature()->set_scale(r.scale);
        if (r.carrying) {
            fresh->exchange(make_item());
        }
        // Counted after the item is in hand, so the difference holds only what collecting sends to
        // the level.
        const std::size_t before = world.level.owner.living_count();
        fresh->collect(re::name(r.kind));
        const std::string where = std::string(r.kind) + " at scale " + std::to_string(r.scale);
        EXPECT_EQ(fresh->coins(), r.coins) << where;
        EXPECT_EQ(fresh->health_value(), r.health) << where;
        EXPECT_EQ(fresh->weapon_kind(), r.weapon) << where;
        // The weapon object and its kind must agree: there is an object exactly when the kind is
        // not 0.
        EXPECT_EQ(fresh->weapon() != nullptr, r.weapon != 0) << where;
        EXPECT_EQ(fresh->clothing(), r.clothing) << where;
        EXPECT_EQ(world.level.owner.living_count() - before, r.launched) << where;
    }
}

TEST_F(AvatarRules, TheLevelCoinFinishesTheLevelAndCommitsIt)
{
    // The level coin is worth 1000, so 40 becomes 1040, and the record must already include it
    // when it is committed.
    access::set_coins(*world.avatar, 40);
    world.avatar->collect(re::name("hammer"));
    world.avatar->collect(re::name("LevelCoin"));
    EXPECT_TRUE(world.avatar->finished());
    EXPECT_FALSE(world.avatar->leave_requested()) << "the person confirms first";
    EXPECT_EQ(world.avatar->coins(), 1040);
    EXPECT_EQ(world.avatar->weapon_kind(), 0) << "the weapon is put away, not dropped";
    EXPECT_EQ(world.record.run_coins, 1040);
    EXPECT_TRUE(tal::save_game_level_data::committed(&world.record));

    for (const char* late : {"coin", "platinum coin", "LevelCoin", "health", "hammer"})
        world.avatar->collect(re::name(late));
    EXPECT_EQ(world.avatar->coins(), 1040) << "what arrives once the run is saved is not counted";
    EXPECT_EQ(world.avatar->weapon_kind(), 0);
}

TEST_F(AvatarRules, AHitLosesAtMostAHundredCoinsAsOnePickupPerTen)
{
    // Coins held and pickups expected. From 95 all are lost as 9 pickups, the remainder of 5
    // giving none; from 250 only 100 are lost, as 10 pickups, leaving 150; from 9 all are lost
    // with no pickup.
    const std::pair<int, std::size_t> rows[] = {{95, 9}, {250, 10}, {9, 0}};
    for (const auto& [coins, launched] : rows) {
        access::set_coins(*world.avatar, coins);
        const std::size_t before = world.level.owner.living_count();
        // Called directly, since the coins are dropped here and not where the damage is taken. It
        // drops them again on the later rows although the avatar is still invulnerable from the
        // row before.
        world.avatar->begin_invulnerability();
        EXPECT_EQ(world.level.owner.living_count() - before, launched) << coins;
        EXPECT_EQ(world.avatar->coins(), coins - std::min(coins, 100)) << coins;
        EXPECT_EQ(world.avatar->invulnerability(), 180);
    }
}

TEST_F(AvatarRules, ExchangeHandsOverTheCarriedItemAndThrowingGivesItBack)
{
    const auto item = give_item();
    EXPECT_TRUE(world.avatar->carrying());
    world.frame();
    EXPECT_TRUE(item->held()) << "a held item does not collide";
    EXPECT_EQ(item->body()->GetSpace(), nullptr);
    EXPECT_EQ(world.avatar->reaction().kind, re::name("player"));

    world.avatar->on_global_drop();
    EXPECT_FALSE(world.avatar->carrying());
    EXPECT_FALSE(item->held());
    // Body and trigger are both back in the level's spaces, so the item can collide and be picked
    // up again.
    EXPECT_EQ(item->body()->GetSpace(), world.level.bodies);
    EXPECT_EQ(item->trigger()->GetSpace(), world.level.triggers);
    EXPECT_TRUE(world.level.owner.keeps(item.get())) << "back to the level";
    const vec3 thrown_with = item->body()->GetVelocity();
    EXPECT_NEAR(thrown_with.y, 2.0f, 1e-4f);
    // The length in the ground plane is checked, so the test does not depend on which way the
    // avatar faces.
    EXPECT_NEAR(std::hypot(thrown_with.x, thrown_with.z), 2.5f, 1e-4f) << "forward by 2.5";
}

TEST_F(AvatarRules, InteractAsksForAButtonOrADrop)
{
    EXPECT_EQ(world.avatar->interact_state(), 18);
    give_item();
    EXPECT_EQ(world.avatar->interact_state(), 27);
    // The third row of the basis is the avatar's forward direction; the props are put 0.85 along
    // it, within its reach.
    const Ostrel::Xfm<3, float>& t = world.avatar->anim_graph().transform();
    const vec3 ahead = t.t + vec3{t.basis.m[2][0], t.basis.m[2][1], t.basis.m[2][2]} * 0.85f;
    // The same item in hand now gives 28 instead of 27, because there is a place to drop it. The
    // totem stays in reach until the end of the test.
    prop totem(world.level.triggers, ahead, 0.3f, 0x40, tal::totem_dropoff_reaction());
    EXPECT_EQ(world.avatar->interact_state(), 28);
    // Exchanging for nothing empties the hands, and the totem alone then gives the plain 18.
    world.avatar->exchange({});
    EXPECT_EQ(world.avatar->interact_state(), 18) << "something else in reach";
    // Put at the same spot as the totem, and it is the ball that decides the answer.
    prop ball(world.level.triggers, ahead, 0.3f, 0x8, tal::reaction(re::name("pickup_cannonball")));
    EXPECT_EQ(world.avatar->interact_state(), 31);
    world.avatar->collect(re::name("hammer"));
    EXPECT_EQ(world.avatar->interact_state(), 18) << "a weapon in hand";
}

TEST_F(AvatarRules, TheFocusPointClosesOnAFarPointAndNeverPassesIt)
{
    struct row {
        bool toward_duct_exit;  // move_focus_toward, else update_focus
        float distance;
    };
    // Both step by more the further away the point is.
    const row rows[] = {{false, 3}, {false, 300}, {false, 600}, {false, 5000},
                        {true, 3},  {true, 1000}, {true, 2000}, {true, 5000}};
    for (const row& r : rows) {
        const std::string where =
            (r.toward_duct_exit ? "to the exit from " : "following from ") + std::to_string(int(r.distance));
        // This must bring the focus back to the avatar as well: after the row of 5000, a focus
        // left behind would start far beyond the next point, only 3 away.
        world.avatar->set_position(start);
        const vec3 point = start + vec3{r.distance, 0, 0};
        float left = r.distance;
        bool arrived = false, passed = false;
        // The bound turns a focus that stalls short of its point into a failure instead of an
        // endless loop.
        for (int step = 0; step < 2000 && !arrived && !passed; ++step) {
            if (r.toward_duct_exit)
                arrived = world.avatar->move_focus_toward(point);
            else
                world.avatar->update_focus(point, {0, 0, 0});
            const float now = Ostrel::Length(point - world.avatar->focus_point());
            // Written as a negation so that a distance that is not a number counts as passing too.
            passed = !(now <= left);
            EXPECT_FALSE(passed) << where << ", step " << step << ": " << left << " to " << now;
            left = now;
            // move_focus_toward reports its own arrival; for update_focus, coming within 1 of the
            // point counts.
            arrived = arrived || (!r.toward_duct_exit && left < 1.0f);
        }
        EXPECT_TRUE(arrived) << where;
    }
}

TEST_F(AvatarRules, EnemiesLockOnlyALiveVulnerableAvatar)
{
    // The fixture keeps the avatar alive throughout, so a failed lock comes from the avatar's
    // condition and not from an expired pointer.
    const boost::weak_ptr<const tal::target> weak = boost::shared_ptr<const tal::target>(world.avatar);
    EXPECT_TRUE(tal::lock_live_target(weak));
    access::set_invulnerability(*world.avatar, 20);
    EXPECT_FALSE(tal::lock_live_target(weak)) << "blinking after a hit";
    // Each condition is undone before the next is set, so that every refusal has a single cause.
    access::set_invulnerability(*world.avatar, -1);
    access::set_health(*world.avatar, 0);
    EXPECT_FALSE(tal::lock_live_target(weak)) << "dead";
    access::set_health(*world.avatar, 100);
    world.avatar->collect(re::name("LevelCoin"));
    EXPECT_FALSE(tal::lock_live_target(weak)) << "the level is over";
}

}  // namespace
