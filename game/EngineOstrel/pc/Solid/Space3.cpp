/*
 * Files the objects of a collision world in grids of square cells, one grid per level of object
 * size, and answers ray and shape queries. Filing an object makes its cell and that cell's
 * ancestors up to the top level; taking it out frees those that nothing else needs. Cells are
 * found by hash, and each has a bit in the dirty set, by which the step skips places where nothing
 * changed. Refile and Unfile follow the object's cell pointer, so File must come first. Both
 * queries walk the whole object list, not the grid.
 */
#include "Solid/Space3.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Solid {
namespace {

constexpr float kStep = 0.016666668f;
// The order is part of the contract: entries k and 7 - k are opposites, which GetCell and
// ReleaseCell use to find the link back, and the first four form the half that a step visits on an
// object's own level.
constexpr int kNeighbourOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

}  // namespace

Reference<Space3> Space3::Create(std::uint32_t capacity)
{
    Space3* space = OSTREL_NEW Space3;
    space->capacity = capacity;
    // About a quarter to a half as many buckets per level as capacity: 1000 gives bit_width(999) -
    // 2 = 8 bits, so 256 buckets. Zero is tested first because capacity - 1 would wrap to the
    // largest value.
    const int bits = capacity ? std::bit_width(capacity - 1) - 2 : 0;
    // A cell keeps its bucket index in 16 bits.
    space->bucketBits = bits < 1 ? 0 : static_cast<std::uint32_t>(std::min(bits, 16));
    for (auto& table : space->levelTables)
        table.assign(std::size_t(1) << space->bucketBits, Bucket{nullptr, nullptr});
    space->cellBlocks.push_back(std::make_unique<Pool<GridCell>>());
    space->cellBlocks.back()->Init(2 * capacity);
    space->dirty.assign((2 * std::size_t(capacity) + 7) / 8, 0);
    space->SetGravity({0, -9.81f, 0});
    return Reference<Space3>::Adopt(space);
}

void Space3::Release(Space3* space)
{
    if (--space->count == 0)
        delete space;
}

void Space3::SetGravity(const Vector3& to)
{
    gravity = to;
    gravityStep = to * kStep;
    // With no gravity the direction stays zero instead of dividing by zero, so dot products with
    // it are zero too.
    const float length = Length(to);
    gravityDirection = length > 0 ? to / length : Vector3{0, 0, 0};
}

// The finest level whose cells are wider than the object's diameter: two overlapping objects then
// sit in the same or neighbouring cells on the coarser one's level, which is all a step pairs. Cells
// only wider than the radius would let overlapping objects sit two cells apart and never meet.
int Space3::LevelOf(float radius)
{
    // Cells of level L are 2^L / 1024 wide. Radius 0.5 gives 1024, bit length 11 and cells 2 wide
    // for a diameter of 1; level 10, exactly 1 wide, would not do.
    const double scaled = std::trunc(double(radius) * 2048.0);
    // Written as a negation so that a NaN radius also ends on level 0.
    if (!(scaled >= 1))
        return 0;
    // From 2^31 on the bit length would be 32, one past the last level.
    if (scaled >= 2147483648.0)
        return kGridLevels - 1;
    return std::bit_width(static_cast<std::uint32_t>(scaled));
}

std::int32_t Space3::GridCoordinate(float value)
{
    // Floor, not truncation, keeps the cells around zero as wide as the others: -0.0005 becomes
    // -1, not 0. The later right shifts round down in the same way.
    const double scaled = std::floor(double(value) * 1024.0);
    // Far outside any level (or not a number): pinned to the grid's edge rather than overflowing.
    if (!(scaled >= -2147483648.0))
        return value > 0 ? INT32_MAX : INT32_MIN;
    if (scaled > 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(scaled);
}

// The level is not hashed since each level has its own table. The mask relies on the table size
// being a power of two.
std::uint32_t Space3::BucketOf(std::int32_t cx, std::int32_t cy) const
{
    std::uint8_t key[8];
    std::memcpy(key, &cx, 4);
    std::memcpy(key + 4, &cy, 4);
    return HashLookup2(key, 8) & ((1u << bucketBits) - 1);
}

GridCell* Space3::FindCell(int level, std::int32_t cx, std::int32_t cy) const
{
    for (GridCell* c = levelTables[level][BucketOf(cx, cy)].first; c; c = c->next)
        if (c->cx == cx && c->cy == cy)
            return c;
    return nullptr;
}

GridCell* Space3::TakeCell()
{
    // Adding up the sizes of the earlier blocks gives every cell its own dirty bit: cell 5 of a
    // second block after one of 200 gets 205. Blocks are only appended, so these numbers stay
    // valid.
    std::uint32_t base = 0;
    for (auto& block : cellBlocks) {
        if (GridCell* cell = block->Take()) {
            cell->dirtyIndex = base + block->IndexOf(cell);
            return cell;
        }
        base += block->Count();
    }
    // Every cell is in use: a new block keeps the old cells where they are.
    auto block = std::make_unique<Pool<GridCell>>();
    // The minimum matters for capacity 0, where twice the capacity would add a block without
    // cells.
    block->Init(std::max<std::uint32_t>(2 * capacity, 64));
    dirty.resize((base + block->Count() + 7) / 8, 0);
    GridCell* cell = block->Take();
    cell->dirtyIndex = base + block->IndexOf(cell);
    cellBlocks.push_back(std::move(block));
    return cell;
}

std::uint32_t Space3::CellsInUse() const
{
    std::uint32_t used = 0;
    for (const auto& block : cellBlocks)
        used += block->Count() - block->FreeCount();
    return used;
}

GridCell* Space3::GetCell(int level, std::int32_t cx, std::int32_t cy)
{
    if (GridCell* found = FindCell(level, cx, cy))
        return found;
    // Filing makes the ancestors first; making any that are missing keeps every chain whole.
    GridCell* parent = level < kGridLevels - 1 ? GetCell(level + 1, cx >> 1, cy >> 1) : nullptr;
    // The dirty bit is not cleared for a reused cell. A leftover bit only costs an extra look in
    // the next step.
    GridCell* cell = TakeCell();
    cell->level = static_cast<std::uint16_t>(level);
    cell->bucket = static_cast<std::uint16_t>(BucketOf(cx, cy));
    cell->cx = cx;
    cell->cy = cy;
    cell->descendants = 0;
    cell->first = cell->last = nullptr;
    Bucket& bucket = levelTables[level][cell->bucket];
    cell->next = nullptr;
    cell->prev = bucket.last;
    (bucket.last ? bucket.last->next : bucket.first) = cell;
    bucket.last = cell;
    cell->parent = parent;
    // Counted on every ancestor, not just the parent; ReleaseCell takes the same amounts off
    // again, and Empty relies on the balance.
    for (GridCell* a = cell->parent; a; a = a->parent)
        ++a->descendants;
    for (int k = 0; k < 8; ++k) {
        // Wrapping at the edge of the 32-bit grid is harmless: such a neighbour is merely far away.
        const std::int32_t nx = static_cast<std::int32_t>(std::uint32_t(cx) + std::uint32_t(kNeighbourOffsets[k][0]));
        const std::int32_t ny = static_cast<std::int32_t>(std::uint32_t(cy) + std::uint32_t(kNeighbourOffsets[k][1]));
        GridCell* n = FindCell(level, nx, ny);
        cell->neighbours[k] = n;
        if (n)
            n->neighbours[7 - k] = cell;
    }
    return cell;
}

// The cell must be Empty: neither its objects nor its child cells are detached here, and they
// would keep pointers to a freed cell.
void Space3::ReleaseCell(GridCell* cell)
{
    for (GridCell* a = cell->parent; a; a = a->parent)
        --a->descendants;
    for (int k = 0; k < 8; ++k)
        if (GridCell* n = cell->neighbours[k])
            n->neighbours[7 - k] = nullptr;
    Bucket& bucket = levelTables[cell->level][cell->bucket];
    (cell->prev ? cell->prev->next : bucket.first) = cell->next;
    (cell->next ? cell->next->prev : bucket.last) = cell->prev;
    for (auto& block : cellBlocks)
        if (block->Owns(cell)) {
            block->Free(cell);
            break;
        }
}

// The neighbours are marked too because an object checks only its own cell and ancestors: one
// resting next door would otherwise not notice the change. Bit 205 is bit 5 of byte 25.
void Space3::MarkDirty(const GridCell* cell)
{
    dirty[cell->dirtyIndex / 8] |= std::uint8_t(1u << (cell->dirtyIndex % 8));
    for (const GridCell* n : cell->neighbours)
        if (n)
            dirty[n->dirtyIndex / 8] |= std::uint8_t(1u << (n->dirtyIndex % 8));
}

bool Space3::IsDirty(const GridCell* cell) const
{
    return dirty[cell->dirtyIndex / 8] & (1u << (cell->dirtyIndex % 8));
}

namespace {

// Appending at the end keeps a fixed order in the cell, by which the step pairs each object only
// with those after it.
void AppendToCell(GridCell* cell, Object3& object)
{
    object.cell = cell;
    object.cellNext = nullptr;
    object.cellPrev = cell->last;
    (cell->last ? cell->last->cellNext : cell->first) = &object;
    cell->last = &object;
}

void RemoveFromCell(Object3& object)
{
    GridCell* cell = object.cell;
    (object.cellPrev ? object.cellPrev->cellNext : cell->first) = object.cellNext;
    (object.cellNext ? object.cellNext->cellPrev : cell->last) = object.cellPrev;
    object.cell = nullptr;
    object.cellNext = object.cellPrev = nullptr;
}

// A cell without objects must still stay while lower cells exist, as their parent pointers lead
// through it.
bool Empty(const GridCell* cell)
{
    return !cell->first && cell->descendants == 0;
}

}  // namespace

void Space3::File(Object3& object)
{
    const int level = LevelOf(object.shape->boundingRadius);
    const std::int32_t gx = GridCoordinate(object.position.x);
    const std::int32_t gy = GridCoordinate(object.position.y);
    GridCell* cell = FindCell(level, gx >> level, gy >> level);
    if (!cell) {
        // Made from the top down, so each GetCell finds its parent at once instead of recursing
        // through all the missing levels.
        for (int k = kGridLevels - 1; k > level; --k)
            GetCell(k, gx >> k, gy >> k);
        cell = GetCell(level, gx >> level, gy >> level);
    }
    AppendToCell(cell, object);
    ++levelCounts[level];
    // Also when the cell was there already: its objects may rest and would never look at the newcomer.
    MarkDirty(cell);
}

void Space3::Refile(Object3& object)
{
    const int level = LevelOf(object.shape->boundingRadius);
    const std::int32_t gx = GridCoordinate(object.position.x);
    const std::int32_t gy = GridCoordinate(object.position.y);
    GridCell* old = object.cell;
    if (old->level == level && old->cx == gx >> level && old->cy == gy >> level)
        return;
    RemoveFromCell(object);
    --levelCounts[old->level];
    GridCell* common = nullptr;
    // Climbs from the old cell, freeing what became empty, up to the first ancestor that also
    // covers the new place. At level 11, moving gx from 2000 to 2100 goes from cell 0 to 1, and if
    // y stays in its cell both meet in cell 0 of level 12. The break comes before the Empty test
    // because that ancestor may be empty for the moment but is about to be used again.
    for (GridCell* c = old; c;) {
        if (c->level >= level && c->cx == gx >> c->level && c->cy == gy >> c->level) {
            common = c;
            break;
        }
        GridCell* parent = c->parent;
        if (Empty(c))
            ReleaseCell(c);
        c = parent;
    }
    // Only levels below the shared ancestor can be missing; without one, the chain is rebuilt from
    // the top.
    for (int k = common ? common->level - 1 : kGridLevels - 1; k > level; --k)
        GetCell(k, gx >> k, gy >> k);
    AppendToCell(GetCell(level, gx >> level, gy >> level), object);
    ++levelCounts[level];
}

void Space3::Unfile(Object3& object)
{
    GridCell* cell = object.cell;
    RemoveFromCell(object);
    --levelCounts[cell->level];
    while (cell && Empty(cell)) {
        // Read first, since the cell goes back to its pool in the next call.
        GridCell* parent = cell->parent;
        ReleaseCell(cell);
        cell = parent;
    }
}

void Space3::RayQuery(const Vector3& from, const Vector3& to, std::uint32_t mask, RayHit3& out) const
{
    if (from == to) {
        out.object = nullptr;
        return;
    }
    // One record serves all objects and only its found flag is reset, so the last object to report
    // a hit wins. That this is the nearest depends on the routines comparing with the fraction
    // already held.
    RayRecord record;
    const Object3* best = nullptr;
    for (Object3* o = first; o; o = o->next) {
        if (!o->shape)
            continue;
        const std::uint32_t bits = o->categoryMask & o->shape->categoryMask & mask;
        const RayRoutine routine = RayTable(o->shape->kind);
        if (!bits || !routine)
            continue;
        // The ray is turned into the object's own frame. Shift and rotation keep the fraction
        // along it unchanged, so it can be applied to the world ray below: 0.25 from x = 0 to x =
        // 10 gives 2.5.
        Vector3 a = from - o->position, b = to - o->position;
        if (!o->identity) {
            a = VectorTimesMatrix3x3(a, o->transpose);
            b = VectorTimesMatrix3x3(b, o->transpose);
        }
        record.found = false;
        routine(a, b, bits, *o->shape, record);
        if (record.found)
            best = o;
    }
    out.object = const_cast<Object3*>(best);
    out.bits = 0;
    if (!best)
        return;
    out.part = record.part;
    out.bits = record.bits;
    out.fraction = record.fraction;
    out.point = from + (to - from) * record.fraction;
    out.normal = best->identity ? record.normal : VectorTimesMatrix3x3(record.normal, best->basis);
}

int Space3::QueryShape(const Reference<Shape>& shape, const Vector3& position, std::uint32_t mask,
                       Reference<Object3>* out, int maximum) const
{
    if (!out || !shape)
        return 0;
    int written = 0;
    for (Object3* o = first; o && written < maximum; o = o->next) {
        if (!o->cell)
            continue;
        const std::uint32_t bits = o->categoryMask & o->shape->categoryMask & mask & shape->collideMask;
        if (!bits)
            continue;
        Contact contact;
        // The query shape has no rotation, so its basis relative to the object is just the
        // object's transpose. With the roles swapped the object's basis is used and the offset
        // needs no turning.
        if (const PairRoutine routine = PairTable(shape->kind, o->shape->kind)) {
            routine(*shape, o->transpose, VectorTimesMatrix3x3(position - o->position, o->transpose), *o->shape, bits,
                    0, contact);
        } else if (const PairRoutine swapped = PairTable(o->shape->kind, shape->kind)) {
            swapped(*o->shape, o->basis, o->position - position, *shape, 0, bits, contact);
        }
        if (!contact.found)
            continue;
        // Counted by hand because Adopt takes over a reference, as in Create; the caller's entry
        // then holds the object.
        ++o->count;
        out[written++] = Reference<Object3>::Adopt(o);
    }
    return written;
}

}  // namespace Ostrel::Solid

void Ostrel::ReferenceCounting<Ostrel::Solid::Space3>::Add(Solid::Space3* space)
{
    ++space->count;
}

void Ostrel::ReferenceCounting<Ostrel::Solid::Space3>::Release(Solid::Space3* space)
{
    Solid::Space3::Release(space);
}
