#pragma once
// Radius queries over many points that rarely move: a uniform grid of cubic cells kept sparsely in a
// hash table, each point filed in the cell that holds it. A query searches only the 3 x 3 x 3 cells
// around its position, so it finds every point in range only for a radius up to the cell size.
// Game thread only: counts are plain.

#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"
#include "Win/Math/Matrix.h"

namespace Ostrel {

class PointSpace;

template <>
struct ReferenceCounting<PointSpace> {
    static void Add(PointSpace* space) { AddRefCounted(space); }
    static void Release(PointSpace* space);
};

class PointSpace : public PlainCounted {
public:
    class Point;
    struct Cell;

    // A cell size that is not a positive number throws Ostrel::Exception.
    static Reference<PointSpace> Create(std::uint32_t capacity, float cellSize);
    // Drops one reference; the last one frees the space. Every point in the space holds one.
    static void Release(PointSpace* space);

    // Writes up to `maximum` points whose distance from the position is strictly below the radius;
    // returns how many it wrote.
    std::uint32_t Query(const Matrix<1, 3, float>& position, float radius, Point** out, std::uint32_t maximum);

    float CellSize() const { return m_cellSize; }
    std::uint32_t PointCount() const { return m_pointCount; }
    // Cells that hold points now.
    std::uint32_t CellCount() const { return m_cellCount; }
    std::uint32_t BucketCount() const { return 1u << m_bucketBits; }
    std::uint32_t ReferenceCount() const { return referenceCount; }

    PointSpace(const PointSpace&) = delete;
    PointSpace& operator=(const PointSpace&) = delete;

private:
    struct Bucket;
    struct CellBlock;

    PointSpace(std::uint32_t capacity, float cellSize);
    ~PointSpace();

    Cell* GetCell(const Matrix<1, 3, float>& position);
    void ReleaseCell(Cell* cell);
    Cell* FindCell(std::uint32_t hash, std::int32_t cx, std::int32_t cy, std::int32_t cz) const;
    Cell* TakePooledCell();
    void AddPoint(Point* point);
    void RemovePoint(Point* point);

    float m_cellSize;
    CellBlock* m_blocks = nullptr;
    Cell* m_freeCells = nullptr;
    std::uint32_t m_blockSize;
    Bucket* m_buckets = nullptr;
    std::uint32_t m_bucketBits;
    std::uint32_t m_pointCount = 0;
    std::uint32_t m_cellCount = 0;
};

// Embedded in its owner. Not copyable: its cell links point at it.
class PointSpace::Point {
public:
    Point() = default;
    ~Point() { Remove(); }
    Point(const Point&) = delete;
    Point& operator=(const Point&) = delete;

    // Puts the point into the space at the position; in the space it is in already, this is a move.
    // A null space takes it out of its space and only stores the position.
    void Insert(const Reference<PointSpace>& space, const Matrix<1, 3, float>& position);
    void SetPosition(const Matrix<1, 3, float>& position);
    void Remove();

    PointSpace* Space() const { return m_space; }
    const Matrix<1, 3, float>& Position() const { return m_position; }

private:
    friend class PointSpace;

    PointSpace* m_space = nullptr;
    Cell* m_cell = nullptr;
    Point* m_next = nullptr;
    Point* m_prev = nullptr;
    Matrix<1, 3, float> m_position{};
};

}  // namespace Ostrel
