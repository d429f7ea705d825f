/*
 * Files points in a sparse grid of cells, found through a hash table and linked directly to their
 * existing neighbours. Inserting or moving a point finds or makes its cell and appends the point
 * to that cell's list; a cell goes back to the pool when its last point leaves. A query takes the
 * cell at its position, made for the moment if need be, and follows the neighbour links instead of
 * hashing 26 more cells. Each point in a space holds a counted reference to it.
 */
#include "Gfx/PointSpace/PointSpace.h"

#include <cmath>
#include <limits>

#include "Win/Hash/Hash.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel {

namespace {

constexpr int kNeighbourCount = 26;

std::int32_t CellCoordinate(float value, float cellSize)
{
    // Floor rather than truncation keeps cells equally wide around zero: with cell size 1, -0.5
    // falls in cell -1 and 0.5 in cell 0.
    const double cell = std::floor(static_cast<double>(value) / cellSize);
    // Far-away and non-finite positions share the grid's edge cells instead of overflowing.
    if (!(cell > std::numeric_limits<std::int32_t>::min())) {
        // NaN fails every comparison, so the negated test sends it here together with minus
        // infinity.
        return std::numeric_limits<std::int32_t>::min();
    }
    if (cell >= std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(cell);
}

// Coordinates of the grid's edge cells wrap instead of overflowing.
std::int32_t Offset(std::int32_t coordinate, int delta)
{
    // Unsigned addition wraps by definition where signed overflow would be undefined: a delta of
    // -1 becomes 4294967295, and adding that subtracts one.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(coordinate) + static_cast<std::uint32_t>(delta));
}

std::uint32_t HashCell(std::int32_t cx, std::int32_t cy, std::int32_t cz)
{
    unsigned char bytes[12];
    const std::int32_t coordinates[3] = {cx, cy, cz};
    for (int axis = 0; axis < 3; ++axis) {
        const auto word = static_cast<std::uint32_t>(coordinates[axis]);
        for (int byte = 0; byte < 4; ++byte) {
            // Low byte first by shifting, so the hash does not depend on the machine's byte order.
            bytes[axis * 4 + byte] = static_cast<unsigned char>(word >> (8 * byte));
        }
    }
    return HashLookup2(bytes, sizeof bytes);
}

// The number of bits up to the highest set one: 0 for 0, 3 for 5, 7 for 99.
std::uint32_t BitLength(std::uint32_t value)
{
    std::uint32_t bits = 0;
    for (; value != 0; value >>= 1) {
        ++bits;
    }
    return bits;
}

// Neighbour slots run over (dx, dy, dz) with dz outermost and dx innermost, leaving out the cell
// itself, so slot k and slot 25 - k are opposite.
void SlotOffset(int slot, int& dx, int& dy, int& dz)
{
    // Index 13 is the cell itself, (0, 0, 0), so slots from 13 on skip past it. Slot 0 gives (-1,
    // -1, -1) and slot 25, as index 26, gives (1, 1, 1).
    const int index = slot < 13 ? slot : slot + 1;
    dx = index % 3 - 1;
    dy = index / 3 % 3 - 1;
    dz = index / 9 - 1;
}

}  // namespace

// While in use, next and prev link the cell into its bucket; in the pool, next alone links the
// free list. Neighbour links are kept on both sides: if one cell points at another, that one
// points back from the opposite slot.
struct PointSpace::Cell {
    std::uint32_t hash;
    std::int32_t cx, cy, cz;
    Cell* next;
    Cell* prev;
    Cell* neighbours[kNeighbourCount];
    Point* firstPoint;
    Point* lastPoint;
};

struct PointSpace::Bucket {
    Cell* first = nullptr;
    Cell* last = nullptr;
};

struct PointSpace::CellBlock {
    // The cells start uninitialised; GetCell fills in every field before a cell is used.
    explicit CellBlock(std::uint32_t size) : cells(new (AllocTag{"PointSpace.cpp"}) Cell[size]) {}
    ~CellBlock() { delete[] cells; }

    Cell* cells;
    CellBlock* next = nullptr;
};

void ReferenceCounting<PointSpace>::Release(PointSpace* space)
{
    PointSpace::Release(space);
}

Reference<PointSpace> PointSpace::Create(std::uint32_t capacity, float cellSize)
{
    // The negated comparison also rejects NaN, which a plain test for <= 0 would let through.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) {
        ThrowFormat("PointSpace: the cell size %g is not a positive number", static_cast<double>(cellSize));
    }
    return Reference<PointSpace>::Adopt(new (AllocTag{"PointSpace.cpp"}) PointSpace(capacity, cellSize));
}

void PointSpace::Release(PointSpace* space)
{
    if (--space->referenceCount == 0) {
        delete space;
    }
}

PointSpace::PointSpace(std::uint32_t capacity, float cellSize) : m_cellSize(cellSize), m_blockSize(capacity + 1)
{
    // About a quarter as many buckets as points, rounded to a power of two: capacity 100 gives 7
    // bits, then 5, so 32 buckets. Capacity 0 is handled apart because capacity - 1 would wrap to
    // 32 bits. The table keeps this size for life.
    const std::uint32_t lengthBits = capacity == 0 ? 0 : BitLength(capacity - 1);
    m_bucketBits = lengthBits < 3 ? 0 : lengthBits - 2;
    m_buckets = new (AllocTag{"PointSpace.cpp"}) Bucket[std::size_t{1} << m_bucketBits];
}

PointSpace::~PointSpace()
{
    delete[] m_buckets;
    while (CellBlock* block = m_blocks) {
        m_blocks = block->next;
        delete block;
    }
}

// The first block holds capacity + 1 cells, enough for capacity points and one query cell. More
// cells than that, when points spread over more cells than expected, come from a further block
// rather than failing: cells never move, so their links stay valid.
PointSpace::Cell* PointSpace::TakePooledCell()
{
    if (m_freeCells == nullptr) {
        auto* block = new (AllocTag{"PointSpace.cpp"}) CellBlock(m_blockSize);
        block->next = m_blocks;
        m_blocks = block;
        // Pushed from the back, so that the cells are handed out in ascending order.
        for (std::uint32_t i = m_blockSize; i-- > 0;) {
            block->cells[i].next = m_freeCells;
            m_freeCells = &block->cells[i];
        }
    }
    Cell* cell = m_freeCells;
    m_freeCells = cell->next;
    return cell;
}

PointSpace::Cell* PointSpace::FindCell(std::uint32_t hash, std::int32_t cx, std::int32_t cy, std::int32_t cz) const
{
    // The bucket count is a power of two, so the mask picks the low bits; with a single bucket it
    // is 0.
    const Bucket& bucket = m_buckets[hash & ((1u << m_bucketBits) - 1)];
    for (Cell* cell = bucket.first; cell != nullptr; cell = cell->next) {
        if (cell->hash == hash && cell->cx == cx && cell->cy == cy && cell->cz == cz) {
            return cell;
        }
    }
    return nullptr;
}

// May return a cell without points. The caller must then add a point or release the cell, as
// AddPoint and Query do.
PointSpace::Cell* PointSpace::GetCell(const Matrix<1, 3, float>& position)
{
    const std::int32_t cx = CellCoordinate(position.x, m_cellSize);
    const std::int32_t cy = CellCoordinate(position.y, m_cellSize);
    const std::int32_t cz = CellCoordinate(position.z, m_cellSize);
    const std::uint32_t hash = HashCell(cx, cy, cz);
    if (Cell* cell = FindCell(hash, cx, cy, cz)) {
        return cell;
    }

    Cell* cell = TakePooledCell();
    cell->hash = hash;
    cell->cx = cx;
    cell->cy = cy;
    cell->cz = cz;
    cell->firstPoint = nullptr;
    cell->lastPoint = nullptr;
    Bucket& bucket = m_buckets[hash & ((1u << m_bucketBits) - 1)];
    cell->next = nullptr;
    cell->prev = bucket.last;
    (bucket.last != nullptr ? bucket.last->next : bucket.first) = cell;
    bucket.last = cell;
    ++m_cellCount;

    for (int slot = 0; slot < kNeighbourCount; ++slot) {
        int dx, dy, dz;
        SlotOffset(slot, dx, dy, dz);
        const std::int32_t nx = Offset(cx, dx), ny = Offset(cy, dy), nz = Offset(cz, dz);
        Cell* neighbour = FindCell(HashCell(nx, ny, nz), nx, ny, nz);
        // Stored even when null, since a cell from the pool still has the links of its earlier
        // use.
        cell->neighbours[slot] = neighbour;
        if (neighbour != nullptr) {
            neighbour->neighbours[kNeighbourCount - 1 - slot] = cell;
        }
    }
    return cell;
}

// The cell must hold no points. Clearing the neighbours' links back to it keeps queries from
// visiting a pooled cell.
void PointSpace::ReleaseCell(Cell* cell)
{
    for (int slot = 0; slot < kNeighbourCount; ++slot) {
        if (Cell* neighbour = cell->neighbours[slot]) {
            neighbour->neighbours[kNeighbourCount - 1 - slot] = nullptr;
        }
    }
    Bucket& bucket = m_buckets[cell->hash & ((1u << m_bucketBits) - 1)];
    (cell->prev != nullptr ? cell->prev->next : bucket.first) = cell->next;
    (cell->next != nullptr ? cell->next->prev : bucket.last) = cell->prev;
    --m_cellCount;

    // Only now may next be reused: unlinking from the bucket above still read it.
    cell->next = m_freeCells;
    m_freeCells = cell;
}

void PointSpace::AddPoint(Point* point)
{
    Cell* cell = GetCell(point->m_position);
    point->m_cell = cell;
    point->m_next = nullptr;
    point->m_prev = cell->lastPoint;
    (cell->lastPoint != nullptr ? cell->lastPoint->m_next : cell->firstPoint) = point;
    cell->lastPoint = point;
}

void PointSpace::RemovePoint(Point* point)
{
    Cell* cell = point->m_cell;
    (point->m_prev != nullptr ? point->m_prev->m_next : cell->firstPoint) = point->m_next;
    (point->m_next != nullptr ? point->m_next->m_prev : cell->lastPoint) = point->m_prev;
    point->m_next = nullptr;
    point->m_prev = nullptr;
    point->m_cell = nullptr;
    if (cell->firstPoint == nullptr) {
        ReleaseCell(cell);
    }
}

// With cell size 1, a query at x = 0.9 searches cells -1 to 1. A point at 2.1 lies in cell 2 and
// is missed even with radius 2, though it is only 1.2 away.
std::uint32_t PointSpace::Query(const Matrix<1, 3, float>& position, float radius, Point** out, std::uint32_t maximum)
{
    const float radiusSquared = radius * radius;
    std::uint32_t written = 0;
    auto visit = [&](const Cell* cell) {
        for (Point* point = cell->firstPoint; point != nullptr; point = point->m_next) {
            const Matrix<1, 3, float> d = point->m_position - position;
            if (radiusSquared > d.x * d.x + d.y * d.y + d.z * d.z && written < maximum) {
                out[written++] = point;
            }
        }
    };

    Cell* cell = GetCell(position);
    visit(cell);
    for (const Cell* neighbour : cell->neighbours) {
        if (neighbour != nullptr) {
            visit(neighbour);
        }
    }
    // A cell made just for this query goes back at once, or empty cells would pile up and be
    // counted.
    if (cell->firstPoint == nullptr) {
        ReleaseCell(cell);
    }
    return written;
}

void PointSpace::Point::Insert(const Reference<PointSpace>& space, const Matrix<1, 3, float>& position)
{
    if (space && space.Get() == m_space) {
        SetPosition(position);
        return;
    }
    Remove();
    m_position = position;
    if (!space) {
        return;
    }
    // m_space is a plain pointer, so the reference is taken by hand here and given back in Remove.
    m_space = AddRefCounted(space.Get());
    m_space->AddPoint(this);
    ++m_space->m_pointCount;
}

void PointSpace::Point::SetPosition(const Matrix<1, 3, float>& position)
{
    m_position = position;
    if (m_cell == nullptr) {
        return;
    }
    const float size = m_space->m_cellSize;
    // A move within the cell needs no relinking: with cell size 10, going from 12 to 18 stays in
    // cell 1, while 21 is in cell 2.
    if (CellCoordinate(position.x, size) == m_cell->cx && CellCoordinate(position.y, size) == m_cell->cy &&
        CellCoordinate(position.z, size) == m_cell->cz) {
        return;
    }
    // RemovePoint goes by m_cell, not by the position already overwritten. The point count and the
    // reference to the space stay as they are.
    m_space->RemovePoint(this);
    m_space->AddPoint(this);
}

void PointSpace::Point::Remove()
{
    if (m_cell == nullptr) {
        return;
    }
    PointSpace* space = m_space;
    space->RemovePoint(this);
    --space->m_pointCount;
    m_space = nullptr;
    // Comes last, as it may delete the space.
    PointSpace::Release(space);
}

}  // namespace Ostrel
