#pragma once
// A level scene (".lvl.scene") read where it lies. Nothing in it is rewritten: Open checks every
// table, offset, name and index once, and the accessors resolve offsets on each access. The
// stored fixed-up flag is only a marker.
//
// Header (little-endian, offsets from the file start, 0 = none): fixed-up flag at 6; entity count
// and table (12-byte records) at 12 and 16; spline count and table (12-byte records) at 20 and
// 24; tables A and B (8-byte records whose second word is an offset) at 28/32 and 36/40; the
// single-table shape records and the collision-mesh records, each a count and an array of
// record offsets, at 44/48 and 52/56; an offset at 120 that nothing reads; the embedded model
// block (a resource block) at 124.
//
// Entity record: class-name offset, property count, property-table offset. Property entry (8
// bytes): bits 0-23 of the first word are the name's offset from the entry, bits 24-31 the type;
// the second word is the value: an integer, a float, an index (negative: none), or for types 2
// to 6 an offset from the entry (0: none). Spline record: control-point count, offset of the
// 36-byte control points, closed flag.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Gfx/Spline/Spline.h"
#include "Solid/CollisionMeshData.h"
#include "Win/Math/Matrix.h"

namespace Ostrel {

// The type codes of entity properties (Ostrel::PropertyType is another table: the particle
// values' codes).
enum EntityPropertyType : std::uint8_t {
    kPropertyInteger = 0,
    kPropertyFloat = 1,
    kPropertyVector = 4,
    kPropertyMatrix = 5,
    kPropertyString = 6,
    kPropertyModel = 7,
    kPropertySpline = 8,
    kPropertyCollisionMesh = 12,
};

// One property entry. The typed readers suit the entry's type; types 2 and 3 and unknown types
// are read raw.
class EntityProperty {
public:
    explicit EntityProperty(const std::uint8_t* entry) : m_entry(entry) {}

    const char* Name() const;
    std::uint8_t Type() const { return m_entry[3]; }
    std::uint32_t RawValue() const;

    std::int32_t Integer() const { return std::int32_t(RawValue()); }
    float Float() const;
    // What an offset value (types 2 to 6) points at; null for none.
    const std::uint8_t* Target() const;
    // False when the entry's offset is none.
    bool Vector(Matrix<1, 3, float>& out) const;
    bool Basis(Matrix<3, 3, float>& out) const;

private:
    const std::uint8_t* m_entry;
};

class SceneFile {
public:
    static constexpr std::uint32_t kHeaderSize = 128;

    struct SplineEntry {
        std::uint32_t count;
        const BezierPoint* points;  // null when there are none
        bool closed;
    };

    SceneFile() = default;

    // Bad content throws Ostrel::Exception "Scene file \"<name>\" ..." naming what is wrong (a
    // bad model block gives the resource block's own message, a bad collision mesh is named
    // with the collision mesh's message). The header must account for the data: a table has
    // both a count and an offset or neither, and a file longer than its header locates
    // something past it.
    static SceneFile Open(const void* data, std::size_t size, const char* name);

    const std::uint8_t* Base() const { return m_base; }
    std::uint32_t Size() const { return m_size; }
    const char* Name() const { return m_name; }
    bool FixedUpFlag() const { return m_base[6] != 0; }

    std::uint32_t EntityCount() const { return Field(12); }
    const std::uint8_t* EntityRecord(std::uint32_t index) const;
    // "" for a record without a class name.
    const char* ClassName(const std::uint8_t* entity) const;
    std::uint32_t PropertyCount(const std::uint8_t* entity) const;
    EntityProperty Property(const std::uint8_t* entity, std::uint32_t index) const;

    std::uint32_t SplineCount() const { return Field(20); }
    SplineEntry Spline(std::uint32_t index) const;

    std::uint32_t CollisionMeshCount() const { return std::uint32_t(m_collisionMeshes.size()); }
    const Solid::CollisionMeshData& CollisionMesh(std::uint32_t index) const { return m_collisionMeshes[index]; }
    std::uint32_t ShapeRecordCount() const { return Field(44); }

    // 0 when the scene embeds no model block.
    std::uint32_t ModelBlockOffset() const { return Field(124); }

private:
    std::uint32_t Field(std::uint32_t at) const;

    const std::uint8_t* m_base = nullptr;
    std::uint32_t m_size = 0;
    const char* m_name = "";
    std::vector<Solid::CollisionMeshData> m_collisionMeshes;
};

}  // namespace Ostrel
