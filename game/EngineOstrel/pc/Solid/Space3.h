#pragma once
// A collision world: it files its objects in a hierarchical two-dimensional hash grid over x and
// y, moves them each step (gravity and velocity in fixed steps of 1/60 s plus the moves their
// owners request), pushes overlapping objects apart, tells both objects of each contact, and
// answers ray and shape queries. Game thread only; the count is plain.
//
// Grid: an object of bounding radius r sits on level L = bit length of trunc(r x 1024); the cell
// of level L holding (x, y) is (floor(x x 1024) >> L, floor(y x 1024) >> L). Every cell has its
// chain of ancestors up to level 31 and links to its eight neighbours on its own level.

#include <cstdint>
#include <memory>
#include <vector>

#include "Ostrel/core/Pool.h"
#include "Ostrel/core/Reference.h"
#include "Solid/Object3.h"

namespace Ostrel::Solid {

inline constexpr int kGridLevels = 32;

struct GridCell {
    std::uint16_t level;
    std::uint16_t bucket;
    std::int32_t cx, cy;
    // Cells of all lower levels whose ancestor chain passes through this one.
    std::uint32_t descendants;
    GridCell* parent;
    GridCell* next;
    GridCell* prev;
    // (dx, dy) = (-1,-1), (0,-1), (1,-1), (-1,0), (1,0), (-1,1), (0,1), (1,1); slot k faces 7 - k.
    GridCell* neighbours[8];
    Object3* first;
    Object3* last;
    // The cell's bit in the dirty set.
    std::uint32_t dirtyIndex;
};

// Handed to collide callbacks. The normal points away from the other object, towards this one.
struct CollideInfo3 {
    Object3* self;
    Object3* other;
    Vector3 normal;
    std::int32_t part;
    float depth;
    std::uint32_t bits;
};

struct RayHit3 {
    Object3* object = nullptr;  // no reference is added; null when nothing was hit
    std::int32_t part = 0;
    std::uint32_t bits = 0;
    float fraction = 0;
    Vector3 point{};
    Vector3 normal{};
};

struct Space3 {
    std::uint32_t count = 1;
    // Blocks of 2 x capacity cells; a block is added when every cell is in use, so cells never move.
    std::vector<std::unique_ptr<Pool<GridCell>>> cellBlocks;
    std::vector<std::uint8_t> dirty;
    struct Bucket {
        GridCell* first;
        GridCell* last;
    };
    std::vector<Bucket> levelTables[kGridLevels];
    std::uint32_t bucketBits = 0;
    std::uint32_t levelCounts[kGridLevels] = {};
    Object3* first = nullptr;
    Object3* last = nullptr;
    std::uint32_t objectCount = 0;
    std::uint32_t capacity = 0;
    Vector3 gravity{};
    Vector3 gravityStep{};
    Vector3 gravityDirection{};

    static Reference<Space3> Create(std::uint32_t capacity);
    static void Release(Space3* space);

    void SetGravity(const Vector3& gravity);
    void Step(float dt);
    void RayQuery(const Vector3& from, const Vector3& to, std::uint32_t mask, RayHit3& out) const;
    int QueryShape(const Reference<Shape>& shape, const Vector3& position, std::uint32_t mask, Reference<Object3>* out,
                   int maximum) const;

    GridCell* FindCell(int level, std::int32_t cx, std::int32_t cy) const;
    GridCell* GetCell(int level, std::int32_t cx, std::int32_t cy);
    void ReleaseCell(GridCell* cell);
    void MarkDirty(const GridCell* cell);
    bool IsDirty(const GridCell* cell) const;

    // Filing of objects (used by Object3).
    void File(Object3& object);
    void Refile(Object3& object);
    void Unfile(Object3& object);

    // The grid level of a bounding radius and the grid coordinate of a position component.
    static int LevelOf(float radius);
    static std::int32_t GridCoordinate(float value);

    std::uint32_t CellsInUse() const;

private:
    GridCell* TakeCell();
    std::uint32_t BucketOf(std::int32_t cx, std::int32_t cy) const;
};

}  // namespace Ostrel::Solid
