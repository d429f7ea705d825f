// The pickup space: pickups switched on near the camera and off far from it, taken within the
// collector's reach (or 1.0, by kind) under the query's bound, strict limits, refusal, and the
// upkeep of the active list.

#include "player/pickups/pickup_space.h"

#include <boost/function/function_base.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Vec3 = Ostrel::Matrix<1, 3, float>;

// Pickups here belong to the test: the space lists them but does not keep them alive, so each test
// holds the pointer from add for as long as the pickup should exist. The functions passed to a
// pickup write into this fixture, which lets a test see when a visual was made, whether it is
// still held and how often collection was asked for.
class PickupSpace : public testing::Test {
protected:
    // A pickup whose visual is a counted token and whose collect function takes it unless
    // refusing is set.
    boost::shared_ptr<tal::pickup> add(const Vec3& position, const char* kind = "coin", float radius = 0.1f)
    {
        // The returned token stands for the visual. Only a weak pointer is kept here, so that
        // expired() turns true as soon as the pickup lets its visual go; a shared pointer in
        // visuals would hide that.
        const tal::pickup_activate_function activate = [this](Ostrel::Reference<Ostrel::VisibleSpace3>& in,
                                                              const Vec3& at) {
            EXPECT_EQ(in.Get(), visibles.Get());
            activated.push_back(at);
            const boost::shared_ptr<int> visual = boost::make_shared<int>(0);
            visuals.push_back(visual);
            return boost::shared_ptr<void>(visual);
        };
        // The kind is captured as a bare pointer, so the text must outlive the pickup, as string
        // literals do.
        const tal::pickup_collect_function collect =
            [this, kind](const boost::shared_ptr<tal::particle_system>&, const boost::shared_ptr<tal::sound_engine>&,
                         Ostrel::Reference<Ostrel::ProcessSpace>& in, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                         float scale) {
                EXPECT_EQ(in.Get(), processes.Get());
                ++asked;
                last_scale = scale;
                // A default coin_info means refusal: the pickup then stays where it is and no
                // handler is called. The angle of 0.5 is a marker that a test can recognise in
                // taken.
                return refusing ? tal::coin_info() : tal::coin_info(kind, {}, 0.5f, {});
            };
        return tal::make_pickup(space, position, radius, activate, kind, collect);
    }

    // Goes through the space with a handler that records each pickup handed over, so taken grows
    // only when a pickup was both in reach and not refusing.
    void collect(const Vec3& at, float reach = 1.0f, float scale = 1.0f)
    {
        space->collect(at, reach, scale, [this](const tal::coin_info& info) { taken.push_back(info); });
    }

    // The list is linked through the pickups themselves, from first_active along next_active to
    // null. The result keeps that order, and tests compare it as well as the members.
    std::vector<const tal::pickup*> active_list() const
    {
        std::vector<const tal::pickup*> list;
        for (const tal::pickup* p = space->first_active(); p; p = p->next_active())
            list.push_back(p);
        return list;
    }

    Ostrel::Reference<Ostrel::ProcessSpace> processes = Ostrel::ProcessSpace::Create();
    Ostrel::Reference<Ostrel::VisibleSpace3> visibles = Ostrel::VisibleSpace3::Create();
    // The last two numbers are the limits the tests probe: 5.0 bounds the collection query and
    // 40.0 is the distance at which pickups switch on and off.
    boost::shared_ptr<tal::pickup_space> space = tal::make_pickup_space({}, {}, processes, visibles, 1000, 5.0f, 40.0f);
    std::vector<Vec3> activated;
    // One entry for each activation, so a pickup switched on twice has two.
    std::vector<boost::weak_ptr<int>> visuals;
    std::vector<tal::coin_info> taken;
    int asked = 0;
    float last_scale = 0;
    bool refusing = false;
};

// The radius belongs to the pickup and the reach to the collector; distance is measured between
// their positions.
struct ReachCase {
    const char* kind;
    float radius;
    float reach;
    float distance;
    bool taken;
};

// The collector stands at the origin; the pickup lies along x.
class PickupReach : public PickupSpace, public testing::WithParamInterface<ReachCase> {};

// The comparison is strict: with 0.1 + 4.0 a coin at 4.09 is taken and one at 4.1 stays. Both the
// handler and the pickup's own flag must agree on the outcome.
TEST_P(PickupReach, TakesOnlyStrictlyWithinItsRadiusPlusReach)
{
    const ReachCase c = GetParam();
    const boost::shared_ptr<tal::pickup> pickup = add({c.distance, 0, 0}, c.kind, c.radius);
    collect({0, 0, 0}, c.reach);
    EXPECT_EQ(taken.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(pickup->collected(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(Limits, PickupReach,
                         testing::Values(
                             // Coins and health use the collector's reach: 0.1 + 4.0.
                             ReachCase{"coin", 0.1f, 4.0f, 4.09f, true}, ReachCase{"coin", 0.1f, 4.0f, 4.1f, false},
                             ReachCase{"gold coin", 0.1f, 4.0f, 4.09f, true},
                             ReachCase{"platinum coin", 0.1f, 4.0f, 4.09f, true},
                             ReachCase{"health", 0.1f, 4.0f, 4.09f, true}, ReachCase{"coin", 0.1f, 1.0f, 1.09f, true},
                             ReachCase{"coin", 0.1f, 1.0f, 1.1f, false},
                             // Every other kind is reached from 0.1 + 1.0, whatever the reach.
                             ReachCase{"hammer", 0.1f, 4.0f, 1.09f, true}, ReachCase{"hammer", 0.1f, 4.0f, 1.1f, false},
                             ReachCase{"random_clothing", 0.1f, 4.0f, 2.0f, false},
                             // The query's radius of 5.0 bounds any radius and reach.
                             ReachCase{"coin", 2.0f, 4.0f, 4.99f, true}, ReachCase{"coin", 2.0f, 4.0f, 5.0f, false}));

// The second call passes the default scale of 1.0, so last_scale still being 0.5 shows, along with
// the count, that a taken pickup is not asked again.
TEST_F(PickupSpace, TakenPickupIsHandedOverOnceWithTheCollectorsScale)
{
    const boost::shared_ptr<tal::pickup> pickup = add({0, 0, 0.5f});
    collect({0, 0, 0}, 1.0f, 0.5f);
    collect({0, 0, 0});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, re::name("coin"));
    EXPECT_EQ(taken[0].angle, 0.5f);
    EXPECT_EQ(last_scale, 0.5f);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(pickup->collected());
}

// A refusal leaves no mark on the pickup: each later call in reach asks again, and the first one
// that is accepted takes it.
TEST_F(PickupSpace, RefusedPickupStaysToBeTriedAgain)
{
    const boost::shared_ptr<tal::pickup> pickup = add({0, 0, 0.5f});
    refusing = true;
    collect({0, 0, 0});
    collect({0, 0, 0});
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(taken.empty());
    EXPECT_FALSE(pickup->collected());
    refusing = false;
    collect({0, 0, 0});
    EXPECT_EQ(taken.size(), 1u);
}

TEST_F(PickupSpace, EmptyHandlerThrowsWhenAPickupIsTaken)
{
    const boost::shared_ptr<tal::pickup> pickup = add({0, 0, 0});
    // An empty handler does no harm while nothing is in reach, because it is called only for a
    // taken pickup; ten units away is beyond the query.
    EXPECT_NO_THROW(space->collect({10, 0, 0}, 1.0f, 1.0f, {}));
    EXPECT_THROW(space->collect({0, 0, 0}, 1.0f, 1.0f, {}), boost::bad_function_call);
}

// Switching on and off share one limit with no gap between them: at 39.9 the pickup is on, at
// exactly 40 it is off.
TEST_F(PickupSpace, SwitchesOnStrictlyWithinTheRadiusAndOffAtIt)
{
    const boost::shared_ptr<tal::pickup> pickup = add({0, 0, 0});
    space->update({40, 0, 0});
    EXPECT_FALSE(pickup->active());
    space->update({39.9f, 0, 0});
    ASSERT_TRUE(pickup->active());
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], (Vec3{0, 0, 0}));
    EXPECT_FALSE(visuals[0].expired());
    EXPECT_EQ(active_list(), std::vector<const tal::pickup*>{pickup.get()});

    // The camera is now 40 away along y, so height counts in the distance too.
    space->update({0, 40, 0});
    EXPECT_FALSE(pickup->active());
    EXPECT_TRUE(visuals[0].expired());
    EXPECT_TRUE(active_list().empty());
    space->update({0, 40, 0});
    EXPECT_FALSE(pickup->active());
    space->update({0, 0, 0});
    EXPECT_TRUE(pickup->active());
    // Switching on again calls the activate function anew instead of bringing back the first
    // visual.
    EXPECT_EQ(activated.size(), 2u);
}

// The farthest pickup is at 14.9, well inside 40, so only the limit of 100 per update can hold
// some back. The second update switches on the other 50 and leaves those already on alone.
TEST_F(PickupSpace, SwitchesOnAHundredPerUpdate)
{
    std::vector<boost::shared_ptr<tal::pickup>> pickups;
    for (int i = 0; i < 150; ++i)
        pickups.push_back(add({float(i) * 0.1f, 0, 0}));
    space->update({0, 0, 0});
    EXPECT_EQ(active_list().size(), 100u);
    space->update({0, 0, 0});
    EXPECT_EQ(active_list().size(), 150u);
}

// Takes pickups out of the middle, then the end, then the last one standing, so that the links are
// mended in each position. Destroying a pickup is enough; no update is needed before the list is
// right.
TEST_F(PickupSpace, DestroyedActivePickupLeavesTheActiveList)
{
    boost::shared_ptr<tal::pickup> first = add({0, 0, 0});
    boost::shared_ptr<tal::pickup> middle = add({1, 0, 0});
    boost::shared_ptr<tal::pickup> last = add({2, 0, 0});
    space->update({0, 0, 0});
    ASSERT_EQ(active_list().size(), 3u);
    middle.reset();
    EXPECT_EQ(active_list(), (std::vector<const tal::pickup*>{first.get(), last.get()}));
    last.reset();
    first.reset();
    EXPECT_TRUE(active_list().empty());
}

// Collection ends the pickup for good. Moving the camera out to 100 and back would switch an
// uncollected one on again, but here the activation count stays at 1.
TEST_F(PickupSpace, CollectedActivePickupDropsItsVisualAndNeverComesBack)
{
    const boost::shared_ptr<tal::pickup> pickup = add({0, 0, 0});
    space->update({0, 0, 0});
    collect({0, 0, 0});
    EXPECT_TRUE(visuals[0].expired());
    EXPECT_TRUE(active_list().empty());
    space->update({100, 0, 0});
    space->update({0, 0, 0});
    EXPECT_EQ(activated.size(), 1u);
    EXPECT_FALSE(pickup->active());
}

// The move must reach whatever the space searches by, for collection and for switching on alike.
// Both pickups start at 100, beyond either limit, so they can be found only by their new places.
TEST_F(PickupSpace, MovedPickupIsFoundWhereItNowIs)
{
    const boost::shared_ptr<tal::pickup> pickup = add({100, 0, 0});
    pickup->set_position({0, 0, 0.5f});
    collect({0, 0, 0});
    EXPECT_EQ(taken.size(), 1u);
    const boost::shared_ptr<tal::pickup> other = add({100, 0, 0});
    other->set_position({0, 0, 0});
    space->update({0, 0, 0});
    EXPECT_TRUE(other->active());
}

}  // namespace
