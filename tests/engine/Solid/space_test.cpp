/*
 * Exercises the physics space end to end: how objects are filed into a grid of cells on 32 levels,
 * how a step moves, compares and pushes bodies apart, and how ray and shape queries find them.
 * Most tests build a small scene through the helpers, call Step with one fixed time step, and then
 * compare positions or the collision callbacks gathered by a Recorder. Several read the cells,
 * parent links and use counts directly, so they are tied to the space's internal layout as well as
 * its results. Steps that run before the real check matter: they use up the dirty marks left by
 * filing, so that what is seen later comes from the change under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Solid/Space3.h"
#include "Win/Thread/DataStack.h"
#include "fixtures.h"

namespace {

using namespace Ostrel::Solid;
using Ostrel::Reference;

// One sixtieth of a second. Expected values written with 60 or 120 as divisor below depend on it:
// gravity of -30 changes a velocity by 0.5 in each step.
constexpr float kDt = 0.016666668f;

// The position is set after Identity() because an identity transform has a zero translation of its
// own.
Ostrel::Xfm<3, float> At(const Vector3& position)
{
    Ostrel::Xfm<3, float> xfm;
    xfm.Identity();
    xfm.t = position;
    return xfm;
}

// The caller holds the only lasting reference: dropping it takes the object out of the space and
// gives up its cells. The mass also selects behaviour: 0 makes an object that reports overlaps
// without any push, and the largest float makes one that cannot be moved.
Reference<Object3> Ball(const Reference<Space3>& space, const Vector3& position, float radius, float mass = 1.0f)
{
    auto object = Object3::CreateIn(space, Shape::CreateSphere({0, 0, 0}, radius), At(position));
    object->SetMass(mass);
    return object;
}

// Counts callbacks per object and keeps them in order as text.
struct Recorder {
    std::vector<std::string> lines;
    // Goes up once per reported side, so one meeting pair counts 2 when both of its objects are
    // watched.
    int collides = 0;

    // Static, so that it fits a plain function pointer; the recorder itself comes back through the
    // user pointer. The text rounds normals to three decimals and depths to four, which lets whole
    // traces be compared as strings.
    static void OnCollide(void* user, const CollideInfo3& info)
    {
        auto* self = static_cast<Recorder*>(user);
        ++self->collides;
        char line[160];
        std::snprintf(line, sizeof line, "collide %s-%s n(%.3f %.3f %.3f) d%.4f bits%x",
                      static_cast<const char*>(info.self->GetUserData()),
                      static_cast<const char*>(info.other->GetUserData()), info.normal.x, info.normal.y, info.normal.z,
                      info.depth, info.bits);
        self->lines.push_back(line);
    }
    // Keeps two raw pointers: the name, read back in OnCollide, and this recorder. Both must stay
    // where they are for as long as the space is stepped, which is why callers pass string
    // literals and a local Recorder that is not moved.
    void Watch(Object3& object, const char* name)
    {
        object.SetUserData(const_cast<char*>(name));
        object.SetCollideCallback({this, &Recorder::OnCollide});
    }
};

// The expected levels follow the sphere's diameter in units of 1/1024: the level is the number of
// bits in its whole part. Radius 0.5 gives 1024 units, 11 bits, level 11; radius 0.0004 gives 0.8,
// no bits, level 0. A cell of level n is 2^n units wide, so it is always wider than a sphere filed
// there below the cap at 31. Negative and NaN radii fall to level 0.
TEST(SpaceGrid, LevelsCoordinatesAndBucketCounts)
{
    const struct {
        float radius;
        int level;
    } levels[] = {{0, 0},
                  {0.0004f, 0},
                  {0.5f / 1024, 1},
                  {0.0009f, 1},
                  {1.0f / 1024, 2},
                  {0.002f, 3},
                  {0.5f, 11},
                  {0.6f, 11},
                  {1.0f, 12},
                  {1.9f, 12},
                  {1e9f, 31},
                  {-1, 0},
                  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : levels)
        EXPECT_EQ(Space3::LevelOf(c.radius), c.level) << c.radius;

    // Coordinates round down, not towards zero: -0.0001 is -0.1024 units and becomes -1, which
    // keeps the two sides of the origin in different cells. Values beyond the 32-bit range stop at
    // its ends instead of wrapping.
    const struct {
        float value;
        std::int32_t coordinate;
    } coordinates[] = {{0, 0}, {-0.0001f, -1}, {1.0f, 1024}, {2.5f, 2560}, {-1e12f, INT32_MIN}, {1e12f, INT32_MAX}};
    for (const auto& c : coordinates)
        EXPECT_EQ(Space3::GridCoordinate(c.value), c.coordinate) << c.value;

    // The bucket counts match a quarter of the capacity rounded up to a power of two: 200 / 4 = 50
    // gives 64, and 5 / 4 = 1.25 gives 2. The lowest and the highest level are both looked at,
    // since each level has its own table.
    const struct {
        std::uint32_t capacity, buckets;
    } tables[] = {{1, 1}, {5, 2}, {200, 64}, {512, 128}};
    for (const auto& c : tables) {
        auto space = Space3::Create(c.capacity);
        EXPECT_EQ(space->levelTables[0].size(), c.buckets) << c.capacity;
        EXPECT_EQ(space->levelTables[31].size(), c.buckets) << c.capacity;
    }
}

TEST(SpaceGrid, CellsHaveTheirAncestorChainsAndNeighbourLinks)
{
    auto space = Space3::Create(200);
    auto left = Ball(space, {-0.0001f, 0, 0}, 1.0f);
    // Radius 1.0 files on level 12; x = -0.0001 is grid coordinate -1, cell -1 on every level.
    GridCell* cell = left->cell;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->level, 12);
    // Walks up to the root. Each ancestor counts the cells below it, so with a single chain
    // starting at level 12 the count is the level minus 12. FindCell must return the very same
    // cell, which shows that the hash tables and the parent links agree.
    for (GridCell* c = cell; c; c = c->parent) {
        EXPECT_EQ(c->cx, -1);
        EXPECT_EQ(c->cy, 0);
        EXPECT_EQ(c->descendants, c->level - 12u);
        EXPECT_EQ(space->FindCell(c->level, -1, 0), c);
    }
    // One cell for each level from 12 to 31.
    EXPECT_EQ(space->CellsInUse(), 20u);

    // Going up a level halves the cell coordinates, rounding down, so -1 stays -1 and 0 stays 0.
    // The two chains never join, and the second object costs 20 more cells.
    auto right = Ball(space, {0.0001f, 0, 0}, 1.0f);
    EXPECT_EQ(space->CellsInUse(), 40u) << "(0, 0) and (-1, 0) differ up to level 31";
    // The neighbour slots run row by row through the surrounding 3 by 3 block without its middle:
    // 1 is below, 2 below right, 3 left, 4 right and 6 above. A link is held by both cells, in
    // opposite slots, and parents are linked in the same way.
    EXPECT_EQ(cell->neighbours[4], right->cell);
    EXPECT_EQ(right->cell->neighbours[3], cell);
    EXPECT_EQ(cell->parent->neighbours[4], right->cell->parent);

    // Level-12 cells are 4 units wide.
    auto above = Ball(space, {-0.0001f, 8.5f, 0}, 1.0f);  // cell (-1, 2): not adjacent
    EXPECT_EQ(above->cell->neighbours[1], nullptr);
    EXPECT_EQ(cell->neighbours[6], nullptr);
    above->SetPosition({-0.0001f, 4.5f, 0});  // cell (-1, 1): adjacent above left
    EXPECT_EQ(above->cell->neighbours[1], cell);
    EXPECT_EQ(cell->neighbours[6], above->cell);
    EXPECT_EQ(above->cell->neighbours[2], right->cell);

    // Disabling takes the object out of its cell at once, and a cell left with nothing in it is
    // released. Any neighbour still pointing to it would then hold a stale pointer, hence the
    // checks from both remaining sides.
    right->SetEnabled(false);
    EXPECT_EQ(right->cell, nullptr);
    EXPECT_EQ(cell->neighbours[4], nullptr) << "links are cleared both ways";
    EXPECT_EQ(above->cell->neighbours[2], nullptr);
    above.Reset();
    EXPECT_EQ(space->CellsInUse(), 20u);
    // Radius 0.25 is a diameter of 512 units, 10 bits, so level 10. The chain now runs from 10 to
    // 31, which is 22 cells.
    left->SetShape(Shape::CreateSphere({0, 0, 0}, 0.25f));
    EXPECT_EQ(left->cell->level, 10);
    EXPECT_EQ(space->CellsInUse(), 22u) << "re-filing keeps the common ancestors";
    left.Reset();
    EXPECT_EQ(space->CellsInUse(), 0u);
}

// Every pair of overlapping spheres meets, whatever their levels and cells, compared with a brute
// force over the pair; each case is met as placed, and again when either sphere arrives from afar.
TEST(SpaceGrid, EveryOverlappingPairOfSpheresMeets)
{
    const struct {
        const char* name;
        float radiusA;
        Vector3 a;
        float radiusB;
        Vector3 b;
    } cases[] = {
        {"a grab sphere and a trigger 1.02 apart", 0.6f, {0.99f, 0, 0}, 0.55f, {2.01f, 0, 0}},
        {"same size, just overlapping along x", 0.9f, {0.95f, 0, 0}, 0.9f, {2.74f, 0, 0}},
        {"same size, just apart along x", 0.9f, {0.95f, 0, 0}, 0.9f, {2.76f, 0, 0}},
        {"same size, just overlapping along y", 0.6f, {0, -1.01f, 0}, 0.6f, {0, 0.01f, 0}},
        {"same size, diagonal", 0.8f, {0.99f, 0.99f, 0}, 0.8f, {2.01f, 2.01f, 0}},
        {"same size, diagonal, just apart", 0.8f, {0.99f, 0.99f, 0}, 0.8f, {2.14f, 2.14f, 0}},
        {"either side of the origin's cell border", 0.6f, {-0.0001f, 0, 0}, 0.6f, {0.0001f, 0, 0}},
        {"neighbouring cells", 0.6f, {0.9f, 0, 0}, 0.6f, {1.1f, 0, 0}},
        {"the finest level", 0.0009f, {-0.0001f, 0, 0}, 0.0009f, {0.00099f, 0, 0}},
        {"a finer sphere and a coarser one, just overlapping", 0.2f, {0.01f, 0, 0}, 0.9f, {-1.08f, 0, 0}},
        {"a finer sphere and a coarser one, just apart", 0.2f, {0.01f, 0, 0}, 0.9f, {-1.1f, 0, 0}},
        {"much finer beside a coarser one's far side", 0.01f, {1.999f, 3.0f, 0}, 1.9f, {0.11f, 3.0f, 0}},
        {"same place in x and y, apart in z", 0.6f, {0.5f, 0.5f, 0}, 0.6f, {0.5f, 0.5f, 1.3f}},
    };
    // Far enough away that neither sphere can touch the other before the jump.
    const Vector3 afar{100, 100, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected result comes from plain geometry, independent of the grid: spheres overlap
        // when their centres are closer than the sum of the radii. The first case has 1.02 against
        // 1.15, so it must be found although the spheres lie in different cells.
        const bool overlap = Length(c.a - c.b) < c.radiusA + c.radiusB;
        ASSERT_GT(std::fabs(Length(c.a - c.b) - (c.radiusA + c.radiusB)), 1e-4f) << "no ties with rounding";
        for (int arriving : {0, 1, 2}) {
            SCOPED_TRACE(arriving == 0 ? "placed" : arriving == 1 ? "A arrives" : "B arrives");
            auto space = Space3::Create(16);
            space->SetGravity({0, 0, 0});
            // Mass 0 keeps the pair from being pushed apart, so the overlap is still as placed
            // when it is counted. An overlapping pair then gives exactly two callbacks, one for
            // each side.
            auto a = Ball(space, arriving == 1 ? afar : c.a, c.radiusA, 0);
            auto b = Ball(space, arriving == 2 ? afar : c.b, c.radiusB, 0);
            Recorder recorder;
            recorder.Watch(*a, "a");
            recorder.Watch(*b, "b");
            if (arriving) {
                // These steps use up the marks left by filing. A meeting found afterwards can then
                // only come from the jump itself marking the place of arrival.
                space->Step(kDt);
                space->Step(kDt);
                ASSERT_EQ(recorder.collides, 0);
                (arriving == 1 ? a : b)->SetPosition(arriving == 1 ? c.a : c.b);
            }
            space->Step(kDt);
            EXPECT_EQ(recorder.collides, overlap ? 2 : 0);
        }
    }
}

TEST(SpaceGrid, ObjectsAreFiledOnlyWhenEnabledWithAShapeAndMasks)
{
    auto space = Space3::Create(16);
    auto object = Object3::Create();
    EXPECT_EQ(object->mass, 1.0f);
    EXPECT_EQ(object->slopeLimit, 1.0f);
    EXPECT_TRUE(object->enabled && object->gravity && object->friction);
    EXPECT_EQ(object->collideMask, 0xFFFFFFFFu);
    object->SetSpace(space);
    EXPECT_FALSE(object->IsFiled()) << "no shape";
    object->SetShape(Shape::CreateSphere({0, 0, 0}, 0));
    EXPECT_FALSE(object->IsFiled()) << "radius 0";
    object->SetShape(Shape::CreateSphere({0, 0, 0}, 1));
    EXPECT_TRUE(object->IsFiled());
    // An object stays filed while at least one of its two masks is nonzero. Clearing the collide
    // mask alone changes nothing; clearing the category mask as well removes it, and setting
    // either one again files it without any other call.
    object->SetCollideMask(0);
    EXPECT_TRUE(object->IsFiled());
    object->SetCategoryMask(0);
    EXPECT_FALSE(object->IsFiled());
    object->SetCategoryMask(4);
    EXPECT_TRUE(object->IsFiled());
    object->SetSpace(nullptr);
    EXPECT_FALSE(object->IsFiled());
    EXPECT_EQ(space->objectCount, 0u);
    EXPECT_EQ(space->count, 1u) << "the object let go of its space";
}

TEST(SpaceGrid, ACellPoolThatRunsOutGrowsInsteadOfOverwriting)
{
    // A radius of 0.5 files on level 11, so a single ball already needs the 21 cells from level 11
    // to 31, ten times what this pool starts with.
    auto space = Space3::Create(1);  // two cells, far fewer than three spread objects need
    std::vector<Reference<Object3>> balls;
    for (int i = 0; i < 3; ++i)
        balls.push_back(Ball(space, {100.0f * i, -50.0f * i, 0}, 0.5f));
    EXPECT_GT(space->CellsInUse(), 2u);
    balls.push_back(Ball(space, {0.5f, 0, 0}, 0.5f));  // overlaps the first
    Recorder recorder;
    recorder.Watch(*balls[0], "a");
    space->SetGravity({0, 0, 0});
    space->Step(kDt);
    EXPECT_EQ(recorder.collides, 1);
    // Every cell must come back, including those added when the pool grew.
    balls.clear();
    EXPECT_EQ(space->CellsInUse(), 0u);
}

TEST(SpaceStep, IdentityFlagOnlyForATrueIdentityBasis)
{
    auto space = Space3::Create(16);
    space->SetGravity({0, 0, 0});
    // A mirror in z has two unit diagonal entries but moves the shape's centre to -z.
    auto mirrored = Object3::CreateIn(space, Shape::CreateSphere({0, 0, 1}, 0.5f), At({0, 0, 0}));
    // Only the last diagonal entry is changed, so a test for identity that looked at fewer than
    // all three entries would wrongly skip the basis. The shape's centre (0, 0, 1) really lies at
    // (0, 0, -1).
    Basis3 mirror = Basis3{}.Identity();
    mirror.m[2][2] = -1;
    mirrored->SetBasis(mirror);
    mirrored->SetMass(0);
    EXPECT_FALSE(mirrored->identity);
    auto atMinus = Ball(space, {0, 0, -1}, 0.4f, 0);
    auto atPlus = Ball(space, {0, 0, 1}, 0.4f, 0);
    Recorder recorder;
    recorder.Watch(*mirrored, "m");
    recorder.Watch(*atMinus, "minus");
    recorder.Watch(*atPlus, "plus");
    space->Step(kDt);
    // The mirrored sphere meets only the ball at z = -1, reported from both sides. The ball at z =
    // +1 is 2 away from it, more than the radii 0.5 + 0.4, and would only be met if the basis were
    // ignored.
    ASSERT_EQ(recorder.lines.size(), 2u);
    EXPECT_NE(recorder.lines[0].find("minus"), std::string::npos);
    EXPECT_NE(recorder.lines[1].find("minus"), std::string::npos);

    RayHit3 hit;
    space->RayQuery({0, 5, -1}, {0, -5, -1}, ~0u, hit);
    EXPECT_TRUE(hit.object == mirrored.Get() || hit.object == atMinus.Get());
    // Runs along x through both spheres at z = -1. The mirrored one is met at x = 0.5, after 2.5
    // of the ray's 6 units; the smaller one would be met at 0.4, slightly later.
    space->RayQuery({3, 0, -1}, {-3, 0, -1}, ~0u, hit);
    EXPECT_EQ(hit.object, mirrored.Get()) << "the mirrored sphere (radius 0.5) is met first";
    EXPECT_NEAR(hit.fraction, 2.5f / 6.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-5f);
}

TEST(SpaceStep, ASphereComesToRestOnAMesh)
{
    auto space = Space3::Create(200);
    space->SetGravity({0, -30, 0});
    solid_test::Mesh floorMesh(solid_test::Floor(10, 0, 4));
    auto floor = Object3::CreateIn(space, floorMesh.shape, At({0, 0, 0}));
    // The largest float marks a body as immovable: gravity does not pull it and contacts do not
    // push it.
    floor->SetMass(std::numeric_limits<float>::max());
    auto ball = Ball(space, {1.3f, 2.0f, -2.1f}, 0.5f);
    // Has to be below the default of 1.0: with 1.0 a body still rests on the floor but does not
    // take it as the ground that carries it.
    ball->SetSlopeLimit(0.707f);
    for (int step = 0; step < 120; ++step)
        space->Step(kDt);
    EXPECT_NEAR(ball->GetPosition().y, 0.5005f, 1e-4f) << "rests 0.0005 above the floor";
    EXPECT_FLOAT_EQ(ball->GetPosition().x, 1.3f);
    EXPECT_FLOAT_EQ(ball->GetVelocity().y, 0.0f);
    // The contact names the mesh part that was hit, here the 4 handed to the floor's mesh, and the
    // dot of -1 belongs to a floor met squarely from above.
    EXPECT_EQ(ball->GetContact().other, floor.Get());
    EXPECT_EQ(ball->GetContact().part, 4);
    EXPECT_FLOAT_EQ(ball->GetContact().dot, -1.0f);
    EXPECT_EQ(ball->GetContactObject().Get(), floor.Get());
    EXPECT_EQ(floor->GetPosition().y, 0.0f);

    // Disabling the floor clears what the ball knows of it at once.
    ASSERT_EQ(ball->groundObject, floor.Get());
    floor->SetEnabled(false);
    EXPECT_EQ(ball->GetContact().other, nullptr);
    EXPECT_EQ(ball->GetContact().part, -1);
    EXPECT_EQ(ball->groundObject, nullptr);
}

TEST(SpaceStep, FrictionSlowsAGroundedSlide)
{
    auto space = Space3::Create(200);
    space->SetGravity({0, -30, 0});
    solid_test::Mesh floorMesh(solid_test::Floor(50, 0));
    auto floor = Object3::CreateIn(space, floorMesh.shape, At({0, 0, 0}));
    floor->SetMass(std::numeric_limits<float>::max());
    auto ball = Ball(space, {0, 0.5f, 0}, 0.5f);
    ball->SetSlopeLimit(0.707f);
    // Lets the ball find its ground before it is given any speed, so that the next step already
    // treats it as sliding on the floor.
    space->Step(kDt);
    ball->SetVelocity({6, 0, 0});
    space->Step(kDt);
    // One grounded step takes a tenth of the sliding speed, 0.6 out of 6. With friction switched
    // off below, the same step leaves the speed as it was.
    EXPECT_NEAR(ball->GetVelocity().x, 5.4f, 1e-5f);
    EXPECT_FLOAT_EQ(ball->GetVelocity().y, 0.0f);
    ball->SetFriction(false);
    space->Step(kDt);
    EXPECT_NEAR(ball->GetVelocity().x, 5.4f, 1e-5f);
}

TEST(SpaceStep, MassesSplitThePush)
{
    const float kMax = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        float massA, massB;
        float moveA, moveB;  // along x, A at 0 and B at 1.8 (overlap 0.2)
        int callbacks;
    };
    // A pair is separated by its overlap plus a gap of 0.0005, so it does not touch again straight
    // away. Each body moves by the other's share of the total mass: with masses 3 and 1, A takes
    // 1/4 of the push and B takes 3/4. An immovable partner leaves the whole push to the other
    // body. When one mass is 0, or both bodies are immovable, nothing moves but both sides are
    // still called.
    const float push = 0.2f + 0.0005f;
    const Case cases[] = {
        {"equal masses", 1, 1, -push / 2, push / 2, 2}, {"three to one", 3, 1, -push / 4, push * 3 / 4, 2},
        {"B immovable", 1, kMax, -push, 0, 2},          {"A massless", 0, 1, 0, 0, 2},
        {"both immovable", kMax, kMax, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto space = Space3::Create(16);
        space->SetGravity({0, 0, 0});
        auto a = Ball(space, {0, 0, 0}, 1, c.massA);
        auto b = Ball(space, {1.8f, 0, 0}, 1, c.massB);
        Recorder recorder;
        recorder.Watch(*a, "a");
        recorder.Watch(*b, "b");
        space->Step(kDt);
        EXPECT_NEAR(a->GetPosition().x, c.moveA, 1e-6f);
        EXPECT_NEAR(b->GetPosition().x, 1.8f + c.moveB, 1e-6f);
        EXPECT_EQ(recorder.collides, c.callbacks);
    }
}

TEST(SpaceStep, UnresolvedPairsKeepReportingWhileTheyOverlap)
{
    auto space = Space3::Create(16);
    space->SetGravity({0, -30, 0});
    // Without mass the sensor is never pushed and never pushes, so the overlap lasts and has to be
    // reported anew in each of the four steps.
    auto sensor = Ball(space, {0, 0, 0}, 1, 0);
    sensor->SetVelocity({0, 0, 0});
    auto body = Ball(space, {0.5f, 0, 0}, 0.5f, 1);
    body->SetGravityEnabled(false);
    Recorder recorder;
    recorder.Watch(*sensor, "sensor");
    recorder.Watch(*body, "body");
    for (int step = 0; step < 4; ++step)
        space->Step(kDt);
    EXPECT_EQ(recorder.collides, 8) << "both sides, every step";
    EXPECT_EQ(sensor->GetPosition().x, 0.0f);
    EXPECT_EQ(sensor->GetPosition().y, 0.0f) << "gravity does not pull a massless object";
    EXPECT_EQ(body->GetPosition().x, 0.5f);

    // Two resting bodies that nobody moves are not compared again.
    auto space2 = Space3::Create(16);
    space2->SetGravity({0, 0, 0});
    auto a = Ball(space2, {0, 0, 0}, 1);
    auto b = Ball(space2, {1.9f, 0, 0}, 1);
    Recorder quiet;
    quiet.Watch(*a, "a");
    quiet.Watch(*b, "b");
    space2->Step(kDt);  // filing marked their cells; they are pushed apart
    space2->Step(kDt);
    // The push of 0.1 + 0.0005 is shared equally and leaves the bodies at -0.05025 and 1.95025.
    // Moving b to 1.95 therefore still leaves 2.00025 between the centres, just over the radii's
    // sum of 2, while 1.9 makes them overlap again.
    const int settled = quiet.collides;
    b->SetPosition({1.95f, 0, 0});  // still apart, but marks the cells again
    space2->Step(kDt);
    space2->Step(kDt);
    EXPECT_EQ(quiet.collides, settled);
    b->SetPosition({1.9f, 0, 0});
    space2->Step(kDt);
    EXPECT_EQ(quiet.collides, settled + 2);
}

// Resting bodies are only compared when a cell near them is dirty: a body that arrives by a jump
// of position or by being filed must dirty the place it arrives at.
TEST(SpaceStep, ABodyThatArrivesWithoutMovingMeetsWhatRestsThere)
{
    const struct {
        const char* name;
        Vector3 restingAt;
        bool startsDisabled;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*arrive)(Object3& body);
    } cases[] = {
        {"a jump into the resting body's cell",
         {0, 0, 0},
         false,
         [](Object3& body) {
             body.SetPosition({0.5f, 0, 0});
         }},
        {"a jump into a cell made for it",
         {-1.0f, 0, 0},
         false,
         [](Object3& body) {
             body.SetPosition({0.5f, 0, 0});
         }},
        {"a jump by a whole transform",
         {0, 0, 0},
         false,
         [](Object3& body) {
             body.SetTransform(At({0.5f, 0, 0}));
         }},
        {"filed by being enabled where it stands",
         {0, 0, 0},
         true,
         [](Object3& body) {
             body.SetPosition({0.5f, 0, 0});
             body.SetEnabled(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto space = Space3::Create(16);
        space->SetGravity({0, 0, 0});
        // Radius 1 files on level 12 with cells 4 wide. A body resting at x = 0 shares cell 0 with
        // the arrival at 0.5; one resting at -1 lies in cell -1, so the arrival has to reach it
        // across the border from a newly made cell.
        auto resting = Ball(space, c.restingAt, 1);
        auto body = Ball(space, {100, 0, 0}, 1);
        body->SetEnabled(!c.startsDisabled);
        Recorder recorder;
        recorder.Watch(*resting, "resting");
        recorder.Watch(*body, "body");
        // After these steps the resting body's cell is clean, and it would not be compared again
        // unless the arrival marks something near it.
        space->Step(kDt);
        space->Step(kDt);
        ASSERT_EQ(recorder.collides, 0);
        c.arrive(*body);
        space->Step(kDt);
        EXPECT_EQ(recorder.collides, 2);
        EXPECT_GT(Length(body->GetPosition() - resting->GetPosition()), 1.9f) << "pushed apart";
    }
}

TEST(SpaceStep, ARiderIsCarriedByMovingGround)
{
    auto space = Space3::Create(200);
    space->SetGravity({0, -30, 0});
    solid_test::Mesh deck(solid_test::Floor(3, 0));
    auto platform = Object3::CreateIn(space, deck.shape, At({0, 1, 0}));
    platform->SetMass(std::numeric_limits<float>::max());
    auto rider = Ball(space, {0.4f, 1.6f, 0.2f}, 0.5f);
    rider->SetSlopeLimit(0.707f);
    for (int step = 0; step < 30; ++step)
        space->Step(kDt);
    // Being carried depends on this link; without it the platform would slide away beneath the
    // rider.
    ASSERT_EQ(rider->groundObject, platform.Get());
    const Vector3 start = rider->GetPosition();
    for (int step = 1; step <= 20; ++step) {
        // Placed from the step number and not by adding up, so it ends exactly 1.0 further along x
        // and at height 1.2. The rider has to follow both, and keep its 0.5005 above the deck.
        platform->SetPosition({0.05f * step, 1 + 0.01f * step, 0});
        space->Step(kDt);
    }
    EXPECT_NEAR(rider->GetPosition().x, start.x + 1.0f, 1e-4f);
    EXPECT_NEAR(rider->GetPosition().y, 1.2f + 0.5005f, 1e-3f);
    EXPECT_NEAR(rider->GetPosition().z, start.z, 1e-5f);

    // A rider with slope limit 1.0 only rests on the deck; it is not carried.
    auto sitter = Ball(space, {-1.5f, 1.2f + 0.5f, 0}, 0.5f);
    for (int step = 0; step < 5; ++step)
        space->Step(kDt);
    const float x = sitter->GetPosition().x;
    // One sudden shift of a whole unit, which would be plain to see if the sitter were carried.
    platform->SetPosition({2.0f, 1.2f, 0});
    space->Step(kDt);
    EXPECT_FLOAT_EQ(sitter->GetPosition().x, x);
}

TEST(SpaceStep, MoveCallbacksFollowEveryMovedObject)
{
    auto space = Space3::Create(16);
    space->SetGravity({0, -30, 0});
    auto falling = Ball(space, {0, 10, 0}, 0.5f);
    auto resting = Ball(space, {5, 10, 0}, 0.5f);
    resting->SetGravityEnabled(false);
    std::vector<Vector3> positions;
    falling->SetMoveCallback(
        {&positions, [](void* user, const Vector3& p) { static_cast<std::vector<Vector3>*>(user)->push_back(p); }});
    int restingMoves = 0;
    resting->SetMoveCallback({&restingMoves, [](void* user, const Vector3&) { ++*static_cast<int*>(user); }});
    space->Step(kDt);
    space->Step(kDt);
    // With gravity off and no speed, this move is the only thing that shifts the body, so its
    // callback comes exactly once in the three steps.
    resting->AddPendingMove({0, 0, 1});
    space->Step(kDt);
    ASSERT_EQ(positions.size(), 3u);
    // Semi-implicit Euler: the velocity changes first, then moves the body.
    EXPECT_NEAR(positions[0].y, 10 - 0.5f / 60, 1e-5f);
    // The speeds after each step are 0.5, 1.0 and 1.5 downwards, and the distances add up: 0.5,
    // then 1.5, then 3.0, each over 60.
    EXPECT_NEAR(positions[1].y, 10 - 1.5f / 60, 1e-5f);
    EXPECT_NEAR(positions[2].y, 10 - 3.0f / 60, 1e-5f);
    EXPECT_EQ(restingMoves, 1);
    EXPECT_FLOAT_EQ(resting->GetPosition().z, 1.0f);
}

// A ball falling onto a floor (moved every step) and a massless ball lying in it (unresolved
// every step): three steps, and where the falling ball ends with the callbacks seen.
struct StepOutcome {
    Vector3 fallen;
    int collides;
};

// Builds everything afresh and uses no outside input, so two calls must agree exactly. That is
// what allows the caller to compare the results with plain equality.
StepOutcome FallAndOverlap()
{
    auto space = Space3::Create(8);
    space->SetGravity({0, -30, 0});
    solid_test::Mesh floorMesh(solid_test::Floor(4, 0));
    auto floor = Object3::CreateIn(space, floorMesh.shape, At({0, 0, 0}));
    floor->SetMass(std::numeric_limits<float>::max());
    auto falling = Ball(space, {-2, 0.55f, 0}, 0.5f);
    auto lying = Ball(space, {2, 0.3f, 0}, 0.5f, 0);
    Recorder recorder;
    recorder.Watch(*falling, "falling");
    recorder.Watch(*lying, "lying");
    for (int step = 0; step < 3; ++step)
        space->Step(kDt);
    return {falling->GetPosition(), recorder.collides};
}

TEST(SpaceStep, StepsWhenItsCallerHoldsMostOfTheScratchStack)
{
    const StepOutcome alone = FallAndOverlap();
    // Makes sure that the comparison below has callbacks to compare.
    ASSERT_GT(alone.collides, 0);
    struct Case {
        const char* name;
        std::uint32_t pushes;
        std::size_t bytes;
    };
    // The first two cases use up the number of pushes with tiny blocks, the third nearly all of
    // the bytes with a single block. A step has to give the same result under either limit,
    // without throwing.
    const Case cases[] = {
        {"one push left", Ostrel::DataStack::kMaxFrames - 1, 4},
        {"no push left", Ostrel::DataStack::kMaxFrames, 4},
        {"no room left", 1, Ostrel::DataStack::kCapacity - 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<void*> held;
        for (std::uint32_t i = 0; i < c.pushes; ++i)
            held.push_back(Ostrel::DataStack::Push(c.bytes, 4));
        StepOutcome outcome{};
        EXPECT_NO_THROW(outcome = FallAndOverlap());
        // The stepping must have returned every push it made, leaving only those held here.
        EXPECT_EQ(Ostrel::DataStack::FreePushes(), Ostrel::DataStack::kMaxFrames - c.pushes);
        // The stack releases in reverse order of pushing. The checks above do not end the test
        // when they fail, so the held blocks are always given back before the next case.
        for (auto at = held.rbegin(); at != held.rend(); ++at)
            Ostrel::DataStack::Pop(*at);
        EXPECT_EQ(outcome.fallen, alone.fallen);
        EXPECT_EQ(outcome.collides, alone.collides);
    }
}

TEST(Integrator, SetVelocityRestartsTheFixedStepAndAddVelocityDoesNot)
{
    const Vector3 dv = {0, -0.5f, 0};
    Integrator half;
    // The whole velocity change for a fixed step is taken as the step begins, so half a step
    // already has the full speed of -0.5, while the interpolated position covers only half the
    // time: -0.5 / 120.
    half.Advance(dv, kDt / 2);
    EXPECT_NEAR(half.interpolated.y, -0.5f / 120, 1e-7f);
    Integrator added = half;
    added.SetVelocity(added.velocity + Vector3{0, 0, 6});
    EXPECT_NEAR(added.interpolated.y, -0.5f / 120, 1e-7f) << "the interpolated position stays";
    // The second half finishes the step that was already begun, so the change is not applied
    // again. The added speed of 6 acts for this half only: 6 / 120 = 0.05.
    added.Advance(dv, kDt / 2);
    EXPECT_NEAR(added.velocity.y, -0.5f, 1e-7f) << "still within the first fixed step";
    EXPECT_NEAR(added.interpolated.z, 0.05f, 1e-6f);

    // Times too long for fixed steps to use up still end.
    for (float forever : {1e9f, std::numeric_limits<float>::infinity()}) {
        Integrator in;
        in.Advance(dv, forever);
        EXPECT_TRUE(std::isfinite(in.velocity.y) && std::isfinite(in.interpolated.y)) << forever;
    }

    auto object = Object3::Create();
    object->integrator = half;
    // Unlike the integrator's own SetVelocity, the object's drops the time left in the current
    // step. The next Advance must then begin a new step and take the velocity change; otherwise y
    // would stay at the 0 just set.
    object->SetVelocity({0, 0, 6});
    EXPECT_EQ(object->integrator.timeLeft, 0.0f);
    object->integrator.Advance(dv, kDt / 2);
    EXPECT_NEAR(object->GetVelocity().y, -0.5f, 1e-7f) << "a fresh step began and took its velocity change";
}

TEST(SpaceQuery, RaysFindTheNearestObjectEvenWhenDisabled)
{
    auto space = Space3::Create(16);
    auto near = Ball(space, {0, 0, 2}, 0.5f);
    auto far = Ball(space, {0, 0, 6}, 0.5f);
    near->SetCategoryMask(0x1);
    far->SetCategoryMask(0x2);
    RayHit3 hit;
    space->RayQuery({0, 0, 0}, {0, 0, 10}, ~0u, hit);
    EXPECT_EQ(hit.object, near.Get());
    // The near sphere's surface is at z = 1.5 on a ray 10 long. The normal points back towards the
    // ray's start, and the bits are the category mask of the object that was hit.
    EXPECT_NEAR(hit.fraction, 0.15f, 1e-6f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);
    EXPECT_EQ(hit.bits, 0x1u);

    space->RayQuery({0, 0, 0}, {0, 0, 10}, 0x2, hit);
    EXPECT_EQ(hit.object, far.Get());
    near->SetEnabled(false);
    space->RayQuery({0, 0, 0}, {0, 0, 10}, ~0u, hit);
    EXPECT_EQ(hit.object, near.Get()) << "queries see disabled objects";
    // A ray without length hits nothing. The same hit structure is used again on purpose: each
    // query must clear what the one before left in it, the bits included.
    space->RayQuery({0, 0, 0}, {0, 0, 0}, ~0u, hit);
    EXPECT_EQ(hit.object, nullptr);
    space->RayQuery({0, 3, 0}, {0, 3, 10}, ~0u, hit);
    EXPECT_EQ(hit.object, nullptr);
    EXPECT_EQ(hit.bits, 0u);
}

TEST(SpaceQuery, ShapeQueriesListOverlappingFiledObjects)
{
    auto space = Space3::Create(16);
    solid_test::Mesh floorMesh(solid_test::Floor(4, 0));
    auto floor = Object3::CreateIn(space, floorMesh.shape, At({0, 0, 0}));
    auto a = Ball(space, {1, 0.5f, 0}, 0.5f);
    auto b = Ball(space, {3, 3, 0}, 0.5f);
    auto c = Ball(space, {1.6f, 0.5f, 0}, 0.5f);
    c->SetCategoryMask(0x4);
    auto probe = Shape::CreateSphere({0, 0, 0}, 0.5f);
    // Filled with b, which the probe does not reach, so that any slot written by mistake would
    // show.
    Reference<Object3> found[4] = {b, b, b, b};
    EXPECT_EQ(space->QueryShape(probe, {1, 0.4f, 0}, ~0u, found, 4), 3);
    EXPECT_EQ(found[0].Get(), floor.Get());
    EXPECT_EQ(found[1].Get(), a.Get());
    EXPECT_EQ(found[2].Get(), c.Get());
    EXPECT_EQ(found[3].Get(), b.Get()) << "slots past the count are left alone";
    // The mask 0x3 shares no bit with c's category 0x4, so only the floor and a remain. The two
    // calls after it show that the result never exceeds the slots given, and that a null array
    // gives 0.
    EXPECT_EQ(space->QueryShape(probe, {1, 0.4f, 0}, 0x3, found, 4), 2);
    EXPECT_EQ(space->QueryShape(probe, {1, 0.4f, 0}, ~0u, found, 1), 1);
    EXPECT_EQ(space->QueryShape(probe, {1, 0.4f, 0}, ~0u, nullptr, 4), 0);
    // A mesh as the query shape is answered through the swapped table.
    Reference<Object3> under[2];
    // Both balls reach down to y = 0, below the probe at 0.1. The floor lies just as near but is
    // not listed.
    EXPECT_EQ(space->QueryShape(floorMesh.shape, {0, 0.1f, 0}, ~0u, under, 2), 2);
    EXPECT_EQ(under[0].Get(), a.Get());
    EXPECT_EQ(under[1].Get(), c.Get());
    for (auto& slot : found)
        slot.Reset();
    under[0].Reset();
    // Only the local handle is left. The space holds no reference of its own to the objects filed
    // in it.
    EXPECT_EQ(a->count, 1u) << "handles written by the query hold their own references";
}

// Each row is where one axis of the object ends up. With rows (0, 0, 1), (0, 1, 0), (-1, 0, 0), a
// point at (2, 0, 0) goes to twice the first row, (0, 0, 2).
Basis3 Rows(const Vector3& x, const Vector3& y, const Vector3& z)
{
    Basis3 basis;
    const Vector3 rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        basis.m[r][0] = rows[r].x;
        basis.m[r][1] = rows[r].y;
        basis.m[r][2] = rows[r].z;
    }
    return basis;
}

TEST(SpaceQuery, ShapeQueriesPlaceRotatedObjectsByTheirBasisInBothTableOrders)
{
    auto space = Space3::Create(16);
    // A sphere off its object's centre, turned so that its centre (2, 0, 0) lies at (0, 0, 2).
    auto turned = Object3::CreateIn(space, Shape::CreateSphere({2, 0, 0}, 0.5f), At({0, 0, 0}));
    turned->SetBasis(Rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}));
    // A compound whose sphere (0, 0, 3) is turned to (0, -3, 0) below the object at (10, 5, 0).
    const Reference<Shape> offCentre = Shape::CreateSphere({0, 0, 3}, 0.5f);
    const Shape* const parts[] = {offCentre.Get()};
    auto tilted = Object3::CreateIn(space, Shape::CreateCompound(parts, 1), At({10, 5, 0}));
    tilted->SetBasis(Rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0}));
    // A patch of floor turned on its side, its face towards +x, around (20, 0, 0).
    solid_test::Mesh patch(solid_test::Floor(0.5f, 0));
    auto wall = Object3::CreateIn(space, patch.shape, At({20, 0, 0}));
    wall->SetBasis(Rows({0, -1, 0}, {1, 0, 0}, {0, 0, 1}));

    solid_test::Mesh probePatch(solid_test::Floor(0.5f, 0));
    const Reference<Shape> ball = Shape::CreateSphere({0, 0, 0}, 0.5f);
    struct Case {
        const char* name;
        const Reference<Shape>* probe;
        Vector3 at;
        const Object3* expected;
    };
    // Each object is probed once where its basis puts it and once where it does not. The
    // compound's sphere lies at (10, 2, 0), 0.6 from the probe at (10, 2.6, 0) and within the
    // radii's sum of 1. The probe at x = 20.7 is 0.7 in front of the turned wall, more than its
    // radius of 0.5.
    const Case cases[] = {
        {"mesh probe over the turned sphere", &probePatch.shape, {0, 0.2f, 2}, turned.Get()},
        {"mesh probe where the sphere would be unturned", &probePatch.shape, {2, 0.2f, 0}, nullptr},
        {"sphere probe beside the compound's turned sphere", &ball, {10, 2.6f, 0}, tilted.Get()},
        {"sphere probe where the compound's sphere would be unturned", &ball, {10, 5, 3}, nullptr},
        {"sphere probe in front of the wall", &ball, {20.3f, 0.1f, 0.1f}, wall.Get()},
        {"sphere probe where the wall would lie flat", &ball, {20.7f, 0.2f, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More slots than the one hit expected, so an extra object would raise the count instead
        // of being cut off.
        Reference<Object3> found[3];
        const int count = space->QueryShape(*c.probe, c.at, ~0u, found, 3);
        ASSERT_EQ(count, c.expected ? 1 : 0);
        if (c.expected) {
            EXPECT_EQ(found[0].Get(), c.expected);
        }
    }
}

// A small scene stepped a few times; its callbacks must come in this order with these values.
TEST(SpaceStep, GoldenCallbackTrace)
{
    auto space = Space3::Create(200);
    space->SetGravity({0, -30, 0});
    solid_test::Mesh floorMesh(solid_test::Floor(10, 0, 2));
    auto floor = Object3::CreateIn(space, floorMesh.shape, At({0, 0, 0}));
    floor->SetMass(std::numeric_limits<float>::max());
    auto a = Ball(space, {0, 0.45f, 0}, 0.5f);
    auto b = Ball(space, {0.9f, 0.6f, 0}, 0.5f, 2);
    auto c = Ball(space, {0.4f, 1.4f, 0.1f}, 0.5f);
    a->SetSlopeLimit(0.707f);
    Recorder recorder;
    recorder.Watch(*floor, "floor");
    recorder.Watch(*a, "a");
    recorder.Watch(*b, "b");
    recorder.Watch(*c, "c");
    for (int step = 0; step < 4; ++step) {
        // The heading goes into the same list before the step runs, so the callbacks of that step
        // follow it in the text.
        recorder.lines.push_back("step " + std::to_string(step));
        space->Step(kDt);
    }
    std::ostringstream trace;
    for (const std::string& line : recorder.lines)
        trace << line << "\n";
    // a rests on the floor and is pushed by the heavier b (mass 2) and by c falling onto both;
    // each pair is reported to both sides, deepest contact first, and b, filed before c in their
    // shared cell, is the one that meets c.
    const char* golden = "step 0\n"
                         "collide a-b n(-0.986 -0.164 0.000) d0.0876 bitsffffffff\n"
                         "collide b-a n(0.986 0.164 -0.000) d0.0876 bitsffffffff\n"
                         "collide a-floor n(0.000 1.000 0.000) d0.0680 bitsffffffff\n"
                         "collide floor-a n(-0.000 -1.000 -0.000) d0.0680 bitsffffffff\n"
                         "collide a-b n(-0.995 -0.097 0.000) d0.0085 bitsffffffff\n"
                         "collide b-a n(0.995 0.097 -0.000) d0.0085 bitsffffffff\n"
                         "collide a-floor n(0.000 1.000 0.000) d0.0001 bitsffffffff\n"
                         "collide floor-a n(-0.000 -1.000 -0.000) d0.0001 bitsffffffff\n"
                         "collide b-c n(0.553 -0.827 -0.104) d0.0383 bitsffffffff\n"
                         "collide c-b n(-0.553 0.827 0.104) d0.0383 bitsffffffff\n"
                         "step 1\n"
                         "collide a-floor n(0.000 1.000 0.000) d0.0078 bitsffffffff\n"
                         "collide floor-a n(-0.000 -1.000 -0.000) d0.0078 bitsffffffff\n"
                         "step 2\n"
                         "collide a-floor n(0.000 1.000 0.000) d0.0078 bitsffffffff\n"
                         "collide floor-a n(-0.000 -1.000 -0.000) d0.0078 bitsffffffff\n"
                         "collide c-a n(0.445 0.889 0.105) d0.0077 bitsffffffff\n"
                         "collide a-c n(-0.445 -0.889 -0.105) d0.0077 bitsffffffff\n"
                         "step 3\n"
                         "collide a-floor n(0.000 1.000 0.000) d0.0115 bitsffffffff\n"
                         "collide floor-a n(-0.000 -1.000 -0.000) d0.0115 bitsffffffff\n"
                         "collide c-a n(0.455 0.884 0.109) d0.0101 bitsffffffff\n"
                         "collide a-c n(-0.455 -0.884 -0.109) d0.0101 bitsffffffff\n";
    // The normal points from the second name towards the first. The numbers can be followed by
    // hand: a and b start 0.9124 apart with radii adding up to 1, hence depth 0.0876, and a, half
    // as heavy as b, takes two thirds of the push. In step 1, a falls 0.5 / 60 = 0.0083 from its
    // gap of 0.0005 above the floor, which gives 0.0078. A change in the order of pairs, the
    // sharing of pushes or the gap will alter this text.
    EXPECT_EQ(trace.str(), golden);
}

}  // namespace
