// One collision step of a space: motion, the occupied levels, contacts and their resolution,
// then re-filing and the move callbacks.

#include <algorithm>

#include "Solid/ScratchList.h"
#include "Solid/Space3.h"

namespace Ostrel::Solid {
namespace {

// Once an object has this many candidates, Pair ignores further ones for the step.
constexpr int kMaxCandidates = 32;
constexpr int kMaxPasses = 5;

// The masks are seen from the gathering object: maskA is what it collides with in the other, maskB
// the reverse. Swapped means that the routine takes the other object as its first shape. The
// relative basis is filled only when at least one of the two is rotated.
struct PairCandidate {
    Object3* other;
    std::uint32_t maskA;
    std::uint32_t maskB;
    PairRoutine routine;
    bool swapped;
    bool bothIdentity;
    Basis3 relative;
};

// Gives the basis of a in the frame of b, as the transpose of a rotation is its inverse.
Basis3 TimesTranspose(const Basis3& a, const Basis3& bTranspose)
{
    Basis3 out;
    MatrixMultiply3x3(out, a, bTranspose);
    return out;
}

// The candidates of one object in one step.
class Gatherer {
public:
    explicit Gatherer(Object3& self) : m_self(self) {}

    void Pair(Object3& other)
    {
        const std::uint32_t maskA = m_self.effectiveCollide & other.effectiveCategory;
        const std::uint32_t maskB = other.effectiveCollide & m_self.effectiveCategory;
        // Interest from one side is enough for a candidate; the mask of the other side may be
        // zero.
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
        // The slot is already partly written here, but count has not grown, so the next candidate
        // overwrites it.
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
        // A bounding sphere test with 6.25 % of slack: radii 1 and 3 reach 4.25. Coarse cells are
        // large beside a small object, so without it distant objects could use up the candidate
        // slots.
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

    // The last candidate fills the gap, so indices found earlier no longer hold; Collide searches
    // again after each drop.
    void Drop(int i) { candidates[i] = candidates[--count]; }

    PairCandidate candidates[kMaxCandidates];
    int count = 0;

private:
    Object3& m_self;
};

// An object's own cell and its ancestors on the occupied levels above it.
struct CellChain {
    GridCell* cells[kGridLevels];
    int count = 0;
};

// How one contact moves its two objects.
struct Push {
    Vector3 direction;
    float share;
    bool grounded;
};

// The working state of one step.
class Stepper {
public:
    // The moved and unresolved flags let each object enter its list only once, so both lists are
    // sized by the object count.
    Stepper(Space3& space, float dt)
        : m_space(space),
          m_dt(dt),
          m_moved(space.objectCount),
          m_unresolved(space.objectCount)
    {
    }

    void Run()
    {
        // All objects move before any is tested, so contacts see final motion and a complete dirty
        // set. Step itself re-files nothing until Finish: while colliding, objects still sit in
        // the cells of their old positions.
        for (Object3* o = m_space.first; o; o = o->next)
            if (o->enabled)
                Move(*o);
        ListOccupiedLevels();
        for (Object3* self = m_space.first; self; self = self->next)
            if (self->cell)
                Collide(*self);
        Finish();
    }

private:
    // Gravity or velocity, the pending move and the ground's carry; the ground contact starts over.
    void Move(Object3& o)
    {
        if (o.mass != 0 && o.mass != kMaxFloat && o.gravity) {
            Integrator& in = o.integrator;
            // The interpolated part was already handed to pendingMove in the step before. It is
            // taken out of the base and zeroed so that it is not added to the position twice.
            in.base -= in.interpolated;
            in.interpolated = {0, 0, 0};
            in.Advance(m_space.gravityStep, m_dt);
            o.pendingMove += in.interpolated;
        } else {
            o.pendingMove += o.integrator.velocity * m_dt;
        }
        bool changed = false;
        if (!(o.pendingMove == Vector3{0, 0, 0})) {
            o.position += o.pendingMove;
            o.pendingMove = {0, 0, 0};
            changed = true;
        }
        if (Object3* ground = o.groundObject) {
            // The carry point is the rider's place in the ground's frame. Transformed again and
            // compared with the old world place, it gives how far the ground has moved and turned
            // it: ground shifted by 0.1 in x shifts the rider by 0.1.
            const Vector3 carried = Solid::TransformPoint(o.carryPoint, ground->basis, ground->position);
            o.position += carried - o.worldCarryPoint;
            o.groundObject = nullptr;
            // Set even if the ground stood still. This keeps the rider's cell dirty, so the
            // contact is looked for again and Ride can renew the ground object cleared above.
            changed = true;
        }
        if (changed) {
            if (o.cell)
                m_space.MarkDirty(o.cell);
            MarkMoved(o);
        }
        o.contact = GroundContact{};
    }

    void MarkMoved(Object3& o)
    {
        if (!o.moved) {
            o.moved = 1;
            m_moved.Append(&o);
        }
    }

    // The levels that hold objects, finest first.
    void ListOccupiedLevels()
    {
        for (int level = 0; level < kGridLevels; ++level)
            if (m_space.levelCounts[level])
                m_occupied[m_occupiedCount++] = level;
    }

    CellChain ChainOf(GridCell* cell) const
    {
        CellChain chain;
        chain.cells[chain.count++] = cell;
        GridCell* ancestor = cell;
        for (int i = 0; i < m_occupiedCount; ++i) {
            // Finer levels are left out: a pair of different levels is found from the finer
            // object's turn, whose chain leads up to the coarser one.
            if (m_occupied[i] <= cell->level)
                continue;
            // The occupied levels ascend, so one climb serves them all: a cell on level 9 with
            // levels 9, 11 and 14 occupied yields its ancestors on 11 and 14.
            while (ancestor && ancestor->level < m_occupied[i])
                ancestor = ancestor->parent;
            if (!ancestor)
                break;
            chain.cells[chain.count++] = ancestor;
        }
        return chain;
    }

    // The ancestors count too, since a large object that moves marks cells on its own level only,
    // and a small one resting beside it must still react.
    bool AnyDirty(const CellChain& chain) const
    {
        return std::any_of(chain.cells, chain.cells + chain.count,
                           [this](const GridCell* c) { return m_space.IsDirty(c); });
    }

    // The objects after self in its cell, those of its neighbour slots 0 to 3, then those of each
    // coarser cell of the chain and its neighbours: each pair of adjacent cells is met once.
    static void Gather(Object3& self, const CellChain& chain, Gatherer& gather)
    {
        const GridCell* cell = chain.cells[0];
        for (Object3* o = self.cellNext; o; o = o->cellNext)
            gather.Pair(*o);
        // Slots 4 to 7 are covered when the neighbour's objects take their turn: the cell to the
        // left, slot 3, has this one in its slot 4. MarkDirty marks both sides, so that turn is
        // not skipped.
        for (int k = 0; k < 4; ++k)
            if (cell->neighbours[k])
                gather.SameLevel(cell->neighbours[k]);
        for (int i = 1; i < chain.count; ++i) {
            gather.Coarser(chain.cells[i]);
            // All eight are needed here because the coarser objects do not look down to this
            // level.
            for (const GridCell* n : chain.cells[i]->neighbours)
                if (n)
                    gather.Coarser(n);
        }
    }

    void Collide(Object3& self)
    {
        const CellChain chain = ChainOf(self.cell);
        if (!AnyDirty(chain))
            return;
        Gatherer gather(self);
        Gather(self, chain, gather);
        // Candidates are gathered once, but each pass measures them anew and handles only the
        // deepest, as one push may separate other pairs or press them together.
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            Contact contact;
            const int deepest = FindDeepest(self, gather, contact);
            if (deepest < 0)
                break;
            const PairCandidate c = gather.candidates[deepest];
            Object3& other = *c.other;
            // The routine gives the normal in the frame of its second shape: the other object, or
            // self when swapped. It is turned to world space, and negated in the swapped case, so
            // that n points from the other towards self.
            const Vector3 n = c.swapped ? VectorTimesMatrix3x3(-contact.normal, self.basis)
                                        : VectorTimesMatrix3x3(contact.normal, other.basis);
            // Runs once per pass, so a pair that still overlaps after being resolved is reported
            // again, up to five times a step. The masses are read only after the callbacks.
            Report(self, other, n, contact);
            const float d = Dot(n, m_space.gravityDirection);
            RecordGround(self, other, n, d, contact);
            if (self.mass == 0 || other.mass == 0 || (self.mass == kMaxFloat && other.mass == kMaxFloat)) {
                // Nothing will part these two, so without the drop the same pair could be the
                // deepest in every later pass and hide the others.
                gather.Drop(deepest);
                KeepUnresolved(self);
                KeepUnresolved(other);
                continue;
            }
            Resolve(self, other, n, d, contact.depth);
        }
    }

    // Runs every candidate against one shared record; the index of the deepest, or -1 for none.
    int FindDeepest(const Object3& self, const Gatherer& gather, Contact& contact) const
    {
        int deepest = -1;
        for (int i = 0; i < gather.count; ++i) {
            const PairCandidate& c = gather.candidates[i];
            const Object3& a = c.swapped ? *c.other : self;
            const Object3& b = c.swapped ? self : *c.other;
            // The offset runs from the second shape to the first and is turned into the second
            // one's frame, matching the relative basis.
            Vector3 offset = a.position - b.position;
            if (!c.bothIdentity)
                offset = VectorTimesMatrix3x3(offset, b.transpose);
            // A routine only ever replaces the record with a strictly deeper contact.
            const float depthBefore = contact.depth;
            c.routine(*a.shape, c.bothIdentity ? m_identity : c.relative, offset, *b.shape,
                      c.swapped ? c.maskB : c.maskA, c.swapped ? c.maskA : c.maskB, contact);
            // With depths 0.02, 0.05 and 0.03 in turn, the record changes twice and index 1
            // remains.
            if (contact.depth != depthBefore)
                deepest = i;
        }
        return deepest;
    }

    static void Report(Object3& self, Object3& other, const Vector3& n, const Contact& contact)
    {
        if (self.collideCallback.function)
            self.collideCallback.function(self.collideCallback.user,
                                          {&self, &other, n, contact.part, contact.depth, contact.bits});
        if (other.collideCallback.function)
            other.collideCallback.function(other.collideCallback.user,
                                           {&other, &self, -n, contact.part, contact.depth, contact.bits});
    }

    // d is the normal's dot product with the gravity direction: below 0 self stands on the other.
    static void RecordGround(Object3& self, Object3& other, const Vector3& n, float d, const Contact& contact)
    {
        // The lowest dot is kept, which is the contact facing most squarely against gravity: flat
        // floor gives -1, a wall 0. For the other object the normal and so the sign are reversed.
        if (d < 0 && d < self.contact.dot)
            self.contact = {&other, contact.part, contact.bits, n, d};
        if (d >= 0 && -d < other.contact.dot)
            other.contact = {&self, contact.part, contact.bits, -n, -d};
    }

    // Massless and immovable objects of unresolved contacts are looked at again next step.
    void KeepUnresolved(Object3& o)
    {
        if ((o.mass == 0 || o.mass == kMaxFloat) && !o.unresolved) {
            o.unresolved = 1;
            m_unresolved.Append(&o);
        }
    }

    void Resolve(Object3& self, Object3& other, const Vector3& n, float d, float depth)
    {
        // The slope limit acts as a cosine: 0.7 accepts surfaces up to about 45 degrees, so d =
        // -0.9 is grounded and -0.5 is not. Only an immovable object counts as ground here.
        const bool selfGrounded = d <= -self.slopeLimit && other.mass == kMaxFloat;
        const bool otherGrounded = -d <= -other.slopeLimit && self.mass == kMaxFloat;
        const Vector3 up = -m_space.gravityDirection;
        // Slightly more than the depth: at 1/60 s, 0.02 becomes 0.0205.
        const float push = depth + 0.03f * m_dt;
        float selfShare, otherShare;
        if (other.mass == kMaxFloat) {
            selfShare = push;
            // Exactly zero, so that Shove skips the immovable object and does not list it as
            // moved.
            otherShare = 0;
        } else if (self.mass == kMaxFloat) {
            selfShare = 0;
            otherShare = push;
        } else {
            // Each share follows the other's mass, so the lighter one gives way more: masses 1 and
            // 3 with a push of 0.4 give 0.3 and 0.1. Collide has already sorted out zero masses,
            // so the sum is not zero.
            selfShare = push * other.mass / (self.mass + other.mass);
            otherShare = push * self.mass / (self.mass + other.mass);
        }
        Shove(self, n, selfShare, selfGrounded);
        Shove(other, -n, otherShare, otherGrounded);
        // After both shoves, because the carry point must be taken from the corrected positions.
        Ride(self, other);
        Ride(other, self);
        // Grounded objects brake against up instead of the normal. Falling at (0, -5, 0) onto
        // normal (0.6, 0.8, 0), braking along the normal would leave (2.4, -1.8, 0), a slide down
        // the slope; along up it leaves nothing.
        Brake(self, selfGrounded ? up : n, selfGrounded);
        Brake(other, otherGrounded ? up : -n, otherGrounded);
    }

    // A grounded object rises straight up, along the gravity axis only.
    void Shove(Object3& o, const Vector3& normal, float share, bool grounded)
    {
        if (share == 0)
            return;
        Vector3 move = normal * share;
        // Drops the sideways part, so standing on a slope does not creep: normal (0.6, 0.8, 0)
        // with share 0.1 moves the object by 0.08 upwards only. What overlap is left goes to the
        // next pass.
        if (grounded)
            move = m_space.gravityDirection * Dot(move, m_space.gravityDirection);
        o.position += move;
        MarkMoved(o);
    }

    static void Ride(Object3& rider, Object3& ground)
    {
        // A slope limit of 1 or more turns riding off for the object. With several immovable
        // contacts the last one resolved becomes the ground.
        if (!(rider.slopeLimit < 1.0f) || ground.mass != kMaxFloat)
            return;
        rider.groundObject = &ground;
        rider.carryPoint = VectorTimesMatrix3x3(rider.position - ground.position, ground.transpose);
        rider.worldCarryPoint = Solid::TransformPoint(rider.carryPoint, ground.basis, ground.position);
    }

    static void Brake(Object3& o, const Vector3& pushDirection, bool grounded)
    {
        const Vector3 v = o.integrator.velocity;
        const float along = Dot(pushDirection, v);
        // Only motion into the surface is removed: v = (2, -3, 0) against (0, 1, 0) becomes (2, 0,
        // 0), while an object already leaving keeps its speed.
        if (along < 0)
            o.integrator.SetVelocity(v - pushDirection * along);
        // Applied per grounded contact resolved and not scaled by the time step: five passes leave
        // about 59 % of the speed.
        if (grounded && o.friction)
            o.integrator.SetVelocity(o.integrator.velocity * 0.9f);
    }

    // Re-file what moved and tell its owner; only the cells of unresolved contacts stay dirty.
    void Finish()
    {
        for (std::uint32_t i = 0; i < m_moved.Size(); ++i) {
            Object3* o = m_moved[i];
            // The object is re-filed before its owner hears of the move, and the owner is told
            // once with the final position, however many pushes led there.
            if (o->cell)
                m_space.Refile(*o);
            if (o->moveCallback.function)
                o->moveCallback.function(o->moveCallback.user, o->position);
            o->moved = 0;
        }
        // Cleared only after re-filing and before the unresolved objects are marked, so the bits
        // that remain belong to the cells those objects now occupy.
        std::fill(m_space.dirty.begin(), m_space.dirty.end(), std::uint8_t(0));
        for (std::uint32_t i = 0; i < m_unresolved.Size(); ++i) {
            Object3* o = m_unresolved[i];
            if (o->cell)
                m_space.MarkDirty(o->cell);
            o->unresolved = 0;
        }
    }

    Space3& m_space;
    const float m_dt;
    ScratchList m_moved;
    ScratchList m_unresolved;
    int m_occupied[kGridLevels];
    int m_occupiedCount = 0;
    const Basis3 m_identity = Basis3{}.Identity();
};

}  // namespace

// The time given is not split up here: contacts, re-filing and callbacks run once per call,
// whatever its length.
void Space3::Step(float dt)
{
    Stepper(*this, dt).Run();
}

}  // namespace Ostrel::Solid
