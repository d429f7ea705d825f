/*
 * Checks a spatial grid that files points into cubic cells and finds those near a position. A
 * point puts itself into a space with Insert, is refiled by SetPosition and leaves through Remove
 * or by being inserted elsewhere. A query then looks through the cell of its position and the
 * neighbouring ones and writes the addresses of matching points to a caller's buffer. Points hold
 * a reference to their space, while the space hands out plain addresses, so a point has to stay
 * where it is in memory while it is filed.
 */
#include "Gfx/PointSpace/PointSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "Win/Os/Exception.h"

namespace {

using Ostrel::PointSpace;
using Vec3 = Ostrel::Matrix<1, 3, float>;

// Query runs while the vector still has its full size and only then does resize cut it to the
// returned count. The default of 64 leaves room for the largest result expected here, 27 points.
std::vector<PointSpace::Point*> QueryAll(PointSpace& space, Vec3 position, float radius, std::uint32_t maximum = 64)
{
    std::vector<PointSpace::Point*> found(maximum);
    found.resize(space.Query(position, radius, found.data(), maximum));
    return found;
}

bool Contains(const std::vector<PointSpace::Point*>& found, const PointSpace::Point& point)
{
    return std::find(found.begin(), found.end(), &point) != found.end();
}

TEST(PointSpaceTest, QueryFindsPointsStrictlyInsideTheRadius)
{
    auto space = PointSpace::Create(16, 5.0f);
    PointSpace::Point inside, onTheRadius, outside;
    inside.Insert(space, {1.0f, 0.0f, 0.0f});
    // Its distance equals the radius of 2 exactly, so the comparison has to be strict to leave it
    // out.
    onTheRadius.Insert(space, {0.0f, 2.0f, 0.0f});
    outside.Insert(space, {0.0f, 0.0f, 2.5f});

    const auto found = QueryAll(*space, {0.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(Contains(found, inside));
    EXPECT_EQ(space->PointCount(), 3u);
}

TEST(PointSpaceTest, PositionsFallIntoTheCellsThatHoldThem)
{
    struct Case {
        float a, b;
        std::uint32_t cells;
    };
    // Cell size 5: 4.9 is in cell 0, 5.0 in cell 1, -0.1 in cell -1.
    const Case cases[] = {{4.9f, 0.1f, 1}, {4.9f, 5.0f, 2}, {-0.1f, 0.1f, 2}, {-0.1f, -4.9f, 1}};
    // Cells are found by rounding down. Cutting towards zero would put -0.1 and 0.1 together in
    // cell 0 and give 1 cell where the third case wants 2.
    for (const Case& c : cases) {
        auto space = PointSpace::Create(16, 5.0f);
        PointSpace::Point a, b;
        a.Insert(space, {c.a, 0.0f, 0.0f});
        b.Insert(space, {c.b, 0.0f, 0.0f});
        EXPECT_EQ(space->CellCount(), c.cells) << c.a << " and " << c.b;
    }
}

TEST(PointSpaceTest, QuerySearchesOnlyTheCellsAroundItsPosition)
{
    auto space = PointSpace::Create(16, 5.0f);
    PointSpace::Point nextCell, twoCellsAway;
    nextCell.Insert(space, {9.9f, 0.0f, 0.0f});
    // With cell size 5, 9.9 lies in cell 1 and 10.5 in cell 2. The query starts in cell 0 and
    // reaches only cells -1 to 1, so even a radius of 100 misses this point.
    twoCellsAway.Insert(space, {10.5f, 0.0f, 0.0f});

    const auto found = QueryAll(*space, {0.0f, 0.0f, 0.0f}, 100.0f);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(Contains(found, nextCell));
}

TEST(PointSpaceTest, QueryReachesAllTwentySixNeighbours)
{
    auto space = PointSpace::Create(64, 1.0f);
    // Held by pointer so that growth of the vector does not move points that are already filed.
    std::vector<std::unique_ptr<PointSpace::Point>> points;
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                points.push_back(std::make_unique<PointSpace::Point>());
                points.back()->Insert(space, {dx + 0.5f, dy + 0.5f, dz + 0.5f});
            }
        }
    }
    EXPECT_EQ(space->CellCount(), 27u);
    // The corner neighbours are the farthest, at the square root of 3 or about 1.73, which is
    // inside the radius of 2.
    EXPECT_EQ(QueryAll(*space, {0.5f, 0.5f, 0.5f}, 2.0f).size(), 27u);
}

TEST(PointSpaceTest, QueryWritesAtMostTheMaximum)
{
    auto space = PointSpace::Create(16, 5.0f);
    PointSpace::Point a, b, c;
    a.Insert(space, {0.0f, 0.0f, 0.0f});
    b.Insert(space, {1.0f, 0.0f, 0.0f});
    c.Insert(space, {6.0f, 0.0f, 0.0f});

    // All three points match, so only the maximum of 2 stops the third from being written; the
    // spare entry shows a write past it.
    PointSpace::Point* out[3] = {};
    EXPECT_EQ(space->Query({0.0f, 0.0f, 0.0f}, 10.0f, out, 2), 2u);
    EXPECT_EQ(out[2], nullptr);
}

TEST(PointSpaceTest, CellsLiveOnlyWhileTheyHoldPoints)
{
    auto space = PointSpace::Create(16, 5.0f);
    EXPECT_TRUE(QueryAll(*space, {100.0f, 0.0f, 0.0f}, 3.0f).empty());
    EXPECT_EQ(space->CellCount(), 0u);

    PointSpace::Point point;
    point.Insert(space, {1.0f, 0.0f, 0.0f});
    point.SetPosition({2.0f, 0.0f, 0.0f});
    EXPECT_EQ(space->CellCount(), 1u);
    // From 2 to 7 the point passes from cell 0 to cell 1. The count stays 1 because the emptied
    // cell is released.
    point.SetPosition({7.0f, 0.0f, 0.0f});
    EXPECT_EQ(space->CellCount(), 1u);
    EXPECT_TRUE(Contains(QueryAll(*space, {7.0f, 0.0f, 0.0f}, 1.0f), point));
    EXPECT_TRUE(QueryAll(*space, {1.0f, 0.0f, 0.0f}, 1.0f).empty());

    point.Remove();
    EXPECT_EQ(space->CellCount(), 0u);
    EXPECT_EQ(space->PointCount(), 0u);
    EXPECT_EQ(point.Space(), nullptr);
}

// A released cell is reused for other coordinates; a neighbour that kept its link would then find
// the reused cell's points.
TEST(PointSpaceTest, ReleasingACellClearsItsNeighboursLinks)
{
    auto space = PointSpace::Create(2, 5.0f);
    PointSpace::Point here, nextDoor, farAway;
    here.Insert(space, {1.0f, 1.0f, 1.0f});
    nextDoor.Insert(space, {6.0f, 1.0f, 1.0f});
    nextDoor.Remove();
    farAway.Insert(space, {501.0f, 1.0f, 1.0f});

    // The far point is 500 away, inside this radius but in cell 100, so only a stale link could
    // bring it into the result.
    const auto found = QueryAll(*space, {1.0f, 1.0f, 1.0f}, 1000.0f);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(Contains(found, here));
}

TEST(PointSpaceTest, PointsBeyondTheCapacityStillFindTheirCells)
{
    auto space = PointSpace::Create(2, 1.0f);
    std::vector<std::unique_ptr<PointSpace::Point>> points;
    // The capacity of 2 is no limit on points: twenty of them, each in a cell of its own, must all
    // be found.
    for (int i = 0; i < 20; ++i) {
        points.push_back(std::make_unique<PointSpace::Point>());
        points.back()->Insert(space, {10.0f * i, 0.0f, 0.0f});
    }
    for (int i = 0; i < 20; ++i) {
        const auto found = QueryAll(*space, {10.0f * i, 0.0f, 0.0f}, 0.5f);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], points[i].get());
    }
}

TEST(PointSpaceTest, PointsKeepTheirSpaceAliveAndMoveBetweenSpaces)
{
    auto first = PointSpace::Create(8, 5.0f);
    auto second = PointSpace::Create(8, 5.0f);
    PointSpace::Point point;
    point.Insert(first, {0.0f, 0.0f, 0.0f});
    // Inserting into the same space again only moves the point: one point, and two references,
    // held by the local variable and the point.
    point.Insert(first, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(first->PointCount(), 1u);
    EXPECT_EQ(first->ReferenceCount(), 2u);

    point.Insert(second, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(first->PointCount(), 0u);
    EXPECT_EQ(first->ReferenceCount(), 1u);
    EXPECT_EQ(point.Space(), second.Get());

    second.Reset();
    ASSERT_NE(point.Space(), nullptr);
    EXPECT_EQ(point.Space()->PointCount(), 1u);
    point.Insert(nullptr, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(point.Space(), nullptr);
    EXPECT_EQ(point.Position().x, 2.0f);
}

TEST(PointSpaceTest, BucketTableGrowsWithTheCapacity)
{
    // The expected counts are a quarter of the capacity, rounded up to a power of two: 1000 gives
    // 250 and so 256, 1025 gives just over 256 and so 512.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 1}, {4, 1}, {5, 2}, {1000, 256}, {1025, 512}};
    for (const auto& [capacity, buckets] : cases) {
        EXPECT_EQ(PointSpace::Create(capacity, 5.0f)->BucketCount(), buckets) << capacity;
    }
}

TEST(PointSpaceTest, CellSizeMustBeAPositiveNumber)
{
    // NaN fails every ordered comparison, so a check for size <= 0 alone would let it through.
    for (float size : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW(PointSpace::Create(8, size), Ostrel::Exception) << size;
    }
}

TEST(PointSpaceTest, FarAndNonFinitePositionsAreFiledSafely)
{
    auto space = PointSpace::Create(8, 1.0f);
    PointSpace::Point huge, nan;
    // These coordinates fit a float but give cell numbers far beyond any integer type, where a
    // plain conversion is undefined in C++.
    huge.Insert(space, {3e38f, -3e38f, 0.0f});
    nan.Insert(space, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    EXPECT_EQ(QueryAll(*space, {3e38f, -3e38f, 0.0f}, 1.0f).size(), 1u);
    EXPECT_EQ(space->PointCount(), 2u);
}

}  // namespace
