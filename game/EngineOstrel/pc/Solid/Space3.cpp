#include "Solid/Space3.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Solid/ScratchList.h"
#include "Win/Hash/Hash.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Solid {
namespace {

constexpr int kMaxCandidates = 32;
constexpr int kMaxPasses = 5;
constexpr float kStep = 0.016666668f;
constexpr int kNeighbourOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

struct PairCandidate {
    Object3* other;
    std::uint32_t maskA;
    std::uint32_t maskB;
    PairRoutine routine;
    bool swapped;
    bool bothIdentity;
    Basis3 relative;
};

Basis3 TimesTranspose(const Basis3& a, const Basis3& bTranspose)
{
    Basis3 out;
    MatrixMultiply3x3(out, a, bTranspose);
    return out;
}

void ResetGroundContact(GroundContact& contact)
{
    contact = GroundContact{};
}

// The candidates of one object in one step.
class Gatherer {
public:
    explicit Gatherer(Object3& self) : m_self(self) {}

    void Pair(Object3& other)
    {
        const std::uint32_t maskA = m_self.effectiveCollide & other.effectiveCategory;
        const std::uint32_t maskB = other.effectiveCollide & m_self.effectiveCategory;
        if (!(maskA | maskB) || count == kMaxCandidates)
            return;
        PairCandidate& c = candidates[count];
        c.other = &other;
        c.maskA = maskA;
        c.maskB = maskB;
        c.swapped = false;
        c.routine = PairTable(m_self.shape->kind, other.shape->kind);
        if (!c.routine) {
            c.routine = PairTable(other.shape->kind, m_self.shape->kind);
            c.swapped = true;
        }
        if (!c.routine)
            return;
        c.bothIdentity = m_self.identity && other.identity;
        if (!c.bothIdentity)
            c.relative = c.swapped ? TimesTranspose(other.basis, m_self.transpose)
                                   : TimesTranspose(m_self.basis, other.transpose);
        ++count;
    }

    void PairNear(Object3& other)
    {
        const Vector3 between = m_self.position - other.position;
        const float reach = (m_self.shape->boundingRadius + other.shape->boundingRadius) * 1.0625f;
        if (Length(between) > reach)
            return;
        Pair(other);
    }

    void SameLevel(const GridCell* cell)
    {
        for (Object3* o = cell->first; o; o = o->cellNext)
            Pair(*o);
    }

    void Coarser(const GridCell* cell)
    {
        for (Object3* o = cell->first; o; o = o->cellNext)
            PairNear(*o);
    }

    PairCandidate candidates[kMaxCandidates];
    int count = 0;

private:
    Object3& m_self;
};

} // namespace

Reference<Space3> Space3::Create(std::uint32_t capacity)
{
    Space3* space = OSTREL_NEW Space3;
    space->capacity = capacity;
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
    const float length = Length(to);
    gravityDirection = length > 0 ? to / length : Vector3{0, 0, 0};
}

int Space3::LevelOf(float radius)
{
    const double scaled = std::trunc(double(radius) * 1024.0);
    if (!(scaled >= 1))
        return 0;
    if (scaled >= 2147483648.0)
        return kGridLevels - 1;
    return std::bit_width(static_cast<std::uint32_t>(scaled));
}

std::int32_t Space3::GridCoordinate(float value)
{
    const double scaled = std::floor(double(value) * 1024.0);
    // Far outside any level (or not a number): pinned to the grid's edge rather than overflowing.
    if (!(scaled >= -2147483648.0))
        return value > 0 ? INT32_MAX : INT32_MIN;
    if (scaled > 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(scaled);
}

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

bool Empty(const GridCell* cell)
{
    return !cell->first && cell->descendants == 0;
}

} // namespace

void Space3::File(Object3& object)
{
    const int level = LevelOf(object.shape->boundingRadius);
    const std::int32_t gx = GridCoordinate(object.position.x);
    const std::int32_t gy = GridCoordinate(object.position.y);
    if (GridCell* cell = FindCell(level, gx >> level, gy >> level)) {
        AppendToCell(cell, object);
        ++levelCounts[level];
        return;
    }
    for (int k = kGridLevels - 1; k > level; --k)
        GetCell(k, gx >> k, gy >> k);
    GridCell* cell = GetCell(level, gx >> level, gy >> level);
    AppendToCell(cell, object);
    ++levelCounts[level];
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
        GridCell* parent = cell->parent;
        ReleaseCell(cell);
        cell = parent;
    }
}

void Space3::Step(float dt)
{
    ScratchList moved(objectCount);
    ScratchList unresolved(objectCount);

    // Phase 1: motion.
    for (Object3* o = first; o; o = o->next) {
        if (!o->enabled)
            continue;
        if (o->mass != 0 && o->mass != kMaxFloat && o->gravity) {
            Integrator& in = o->integrator;
            in.base -= in.interpolated;
            in.interpolated = {0, 0, 0};
            in.Advance(gravityStep, dt);
            o->pendingMove += in.interpolated;
        } else {
            o->pendingMove += o->integrator.velocity * dt;
        }
        bool changed = false;
        if (!(o->pendingMove == Vector3{0, 0, 0})) {
            o->position += o->pendingMove;
            o->pendingMove = {0, 0, 0};
            changed = true;
        }
        if (Object3* ground = o->groundObject) {
            const Vector3 carried = Solid::TransformPoint(o->carryPoint, ground->basis, ground->position);
            o->position += carried - o->worldCarryPoint;
            o->groundObject = nullptr;
            changed = true;
        }
        if (changed) {
            if (o->cell)
                MarkDirty(o->cell);
            if (!o->moved) {
                o->moved = 1;
                moved.Append(o);
            }
        }
        ResetGroundContact(o->contact);
    }

    // Phase 2: the occupied levels, finest first.
    int occupied[kGridLevels];
    int occupiedCount = 0;
    for (int level = 0; level < kGridLevels; ++level)
        if (levelCounts[level])
            occupied[occupiedCount++] = level;

    // Phase 3: contacts.
    const Basis3 identity = Basis3{}.Identity();
    for (Object3* self = first; self; self = self->next) {
        GridCell* cell = self->cell;
        if (!cell)
            continue;
        GridCell* chain[kGridLevels];
        int chainCount = 0;
        chain[chainCount++] = cell;
        bool anyDirty = IsDirty(cell);
        GridCell* ancestor = cell;
        for (int i = 0; i < occupiedCount; ++i) {
            if (occupied[i] <= cell->level)
                continue;
            while (ancestor && ancestor->level < occupied[i])
                ancestor = ancestor->parent;
            if (!ancestor)
                break;
            chain[chainCount++] = ancestor;
            anyDirty = anyDirty || IsDirty(ancestor);
        }
        if (!anyDirty)
            continue;

        Gatherer gather(*self);
        for (Object3* o = self->cellNext; o; o = o->cellNext)
            gather.Pair(*o);
        for (int k = 0; k < 4; ++k)
            if (cell->neighbours[k])
                gather.SameLevel(cell->neighbours[k]);
        for (int i = 1; i < chainCount; ++i) {
            gather.Coarser(chain[i]);
            for (const GridCell* n : chain[i]->neighbours)
                if (n)
                    gather.Coarser(n);
        }

        for (int pass = 0; pass < kMaxPasses; ++pass) {
            Contact contact;
            int deepest = -1;
            for (int i = 0; i < gather.count; ++i) {
                const PairCandidate& c = gather.candidates[i];
                const Object3& a = c.swapped ? *c.other : *self;
                const Object3& b = c.swapped ? *self : *c.other;
                Vector3 offset = a.position - b.position;
                if (!c.bothIdentity)
                    offset = VectorTimesMatrix3x3(offset, b.transpose);
                // A routine only ever replaces the record with a strictly deeper contact.
                const float depthBefore = contact.depth;
                c.routine(*a.shape, c.bothIdentity ? identity : c.relative, offset, *b.shape,
                          c.swapped ? c.maskB : c.maskA, c.swapped ? c.maskA : c.maskB, contact);
                if (contact.depth != depthBefore)
                    deepest = i;
            }
            if (deepest < 0)
                break;
            const PairCandidate c = gather.candidates[deepest];
            Object3& other = *c.other;
            const Vector3 n = c.swapped ? VectorTimesMatrix3x3(-contact.normal, self->basis)
                                        : VectorTimesMatrix3x3(contact.normal, other.basis);

            if (self->collideCallback.function || other.collideCallback.function) {
                if (self->collideCallback.function)
                    self->collideCallback.function(self->collideCallback.user,
                                                   {self, &other, n, contact.part, contact.depth, contact.bits});
                if (other.collideCallback.function)
                    other.collideCallback.function(other.collideCallback.user,
                                                   {&other, self, -n, contact.part, contact.depth, contact.bits});
            }

            const float d = Dot(n, gravityDirection);
            if (d < 0 && d < self->contact.dot)
                self->contact = {&other, contact.part, contact.bits, n, d};
            if (d >= 0 && -d < other.contact.dot)
                other.contact = {self, contact.part, contact.bits, -n, -d};

            const bool selfFree = self->mass == 0 || self->mass == kMaxFloat;
            const bool otherFree = other.mass == 0 || other.mass == kMaxFloat;
            if (self->mass == 0 || other.mass == 0 || (self->mass == kMaxFloat && other.mass == kMaxFloat)) {
                gather.candidates[deepest] = gather.candidates[--gather.count];
                for (Object3* o : {self, &other})
                    if ((o == self ? selfFree : otherFree) && !o->unresolved) {
                        o->unresolved = 1;
                        unresolved.Append(o);
                    }
                continue;
            }

            const bool selfGrounded = d <= -self->slopeLimit && other.mass == kMaxFloat;
            const bool otherGrounded = -d <= -other.slopeLimit && self->mass == kMaxFloat;
            const Vector3 up = -gravityDirection;
            const Vector3 selfPush = selfGrounded ? up : n;
            const Vector3 otherPush = otherGrounded ? up : -n;

            const float push = contact.depth + 0.03f * dt;
            float selfShare, otherShare;
            if (other.mass == kMaxFloat) {
                selfShare = push;
                otherShare = 0;
            } else if (self->mass == kMaxFloat) {
                selfShare = 0;
                otherShare = push;
            } else {
                selfShare = push * other.mass / (self->mass + other.mass);
                otherShare = push * self->mass / (self->mass + other.mass);
            }

            auto shove = [&](Object3& o, const Vector3& normal, float share, bool grounded) {
                if (share == 0)
                    return;
                Vector3 move = normal * share;
                if (grounded)
                    move = gravityDirection * Dot(move, gravityDirection);
                o.position += move;
                if (!o.moved) {
                    o.moved = 1;
                    moved.Append(&o);
                }
            };
            shove(*self, n, selfShare, selfGrounded);
            shove(other, -n, otherShare, otherGrounded);

            auto ride = [](Object3& rider, Object3& ground) {
                if (!(rider.slopeLimit < 1.0f) || ground.mass != kMaxFloat)
                    return;
                rider.groundObject = &ground;
                rider.carryPoint = VectorTimesMatrix3x3(rider.position - ground.position, ground.transpose);
                rider.worldCarryPoint = Solid::TransformPoint(rider.carryPoint, ground.basis, ground.position);
            };
            ride(*self, other);
            ride(other, *self);

            auto brake = [](Object3& o, const Vector3& pushDirection, bool grounded) {
                const Vector3 v = o.integrator.velocity;
                const float along = Dot(pushDirection, v);
                if (along < 0)
                    o.integrator.SetVelocity(v - pushDirection * along);
                if (grounded && o.friction)
                    o.integrator.SetVelocity(o.integrator.velocity * 0.9f);
            };
            brake(*self, selfPush, selfGrounded);
            brake(other, otherPush, otherGrounded);
        }
    }

    // Phase 4.
    for (std::uint32_t i = 0; i < moved.Size(); ++i) {
        Object3* o = moved[i];
        if (o->cell)
            Refile(*o);
        if (o->moveCallback.function)
            o->moveCallback.function(o->moveCallback.user, o->position);
        o->moved = 0;
    }
    std::fill(dirty.begin(), dirty.end(), std::uint8_t(0));
    for (std::uint32_t i = 0; i < unresolved.Size(); ++i) {
        Object3* o = unresolved[i];
        if (o->cell)
            MarkDirty(o->cell);
        o->unresolved = 0;
    }
}

void Space3::RayQuery(const Vector3& from, const Vector3& to, std::uint32_t mask, RayHit3& out) const
{
    if (from == to) {
        out.object = nullptr;
        return;
    }
    RayRecord record;
    const Object3* best = nullptr;
    for (Object3* o = first; o; o = o->next) {
        if (!o->shape)
            continue;
        const std::uint32_t bits = o->categoryMask & o->shape->categoryMask & mask;
        const RayRoutine routine = RayTable(o->shape->kind);
        if (!bits || !routine)
            continue;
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
        if (const PairRoutine routine = PairTable(shape->kind, o->shape->kind)) {
            routine(*shape, o->transpose, VectorTimesMatrix3x3(position - o->position, o->transpose), *o->shape,
                    bits, 0, contact);
        } else if (const PairRoutine swapped = PairTable(o->shape->kind, shape->kind)) {
            swapped(*o->shape, o->basis, o->position - position, *shape, 0, bits, contact);
        }
        if (!contact.found)
            continue;
        ++o->count;
        out[written++] = Reference<Object3>::Adopt(o);
    }
    return written;
}

} // namespace Ostrel::Solid

void Ostrel::ReferenceCounting<Ostrel::Solid::Space3>::Add(Solid::Space3* space)
{
    ++space->count;
}

void Ostrel::ReferenceCounting<Ostrel::Solid::Space3>::Release(Solid::Space3* space)
{
    Solid::Space3::Release(space);
}
