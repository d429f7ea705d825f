/*
 * Checks a scene's bytes once and then decodes them on demand. SceneFile::Open runs a SceneChecker
 * over the header, model block, splines, tables, shape records, collision meshes and last the
 * entities, and the first fault throws. Each table is checked before its records are read, and
 * later steps lean on earlier ones. After that SceneFile and EntityProperty turn offsets into
 * pointers without checks, so indices must be in range and the caller's bytes must outlive both.
 */
#include "Gfx/Scene/SceneFile.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "Gfx/Resource/BlockBytes.h"
#include "Gfx/Resource/ResourceFile.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace Ostrel {
namespace {

constexpr std::uint32_t kEntitySize = 12;
constexpr std::uint32_t kPropertySize = 8;
constexpr std::uint32_t kSplineSize = 12;
constexpr std::uint32_t kTableRecordSize = 8;
// The fixed part of a shape record: its flag and the offset at 12.
constexpr std::uint32_t kShapeRecordSize = 16;

// Checks one scene's bytes; every failure names the file.
class SceneChecker {
public:
    SceneChecker(const std::uint8_t* base, std::uint32_t size, const char* name)
        : m_base(base),
          m_size(size),
          m_name(name)
    {
    }

    // The file name is joined on after formatting, so a percent sign in it is not taken as a
    // directive. Callers rely on this not returning: the code after a failed check assumes the
    // check held.
    [[noreturn]] void Fail(const char* format, ...) const
    {
        va_list arguments;
        va_start(arguments, format);
        const std::string fault = FormatStringV(format, arguments);
        va_end(arguments);
        ThrowString("Scene file \"" + std::string(m_name) + "\" " + fault);
    }

    // Not range-checked: callers pass header fields, or offsets in a table that was checked first.
    std::uint32_t Field(std::uint32_t at) const { return LoadU32(m_base + at); }

    // A table of count records at the header's offset field; returns the table's offset.
    std::uint32_t Table(const char* what, std::uint32_t countField, std::uint32_t offsetField,
                        std::uint32_t recordSize) const
    {
        const std::uint32_t count = Field(countField), offset = Field(offsetField);
        if (count != 0 && offset == 0)
            Fail("has %u %s entries but no table for them", count, what);
        if (count == 0 && offset != 0)
            Fail("counts no %s entries but has a table for them at %u", what, offset);
        // The product is 64-bit: 0x20000000 entries of 8 bytes make 2^32, which would wrap to 0 in
        // 32 bits and seem to fit.
        if (count != 0 && !Within(offset, std::uint64_t(count) * recordSize, m_size))
            Fail("has a %s table of %u entries at %u outside its %u bytes", what, count, offset, m_size);
        return offset;
    }

    bool Ends(std::uint64_t offset) const
    {
        // The offset is tested first, since m_size - offset would wrap beyond the end; a
        // terminator in the last byte is accepted.
        return offset < m_size && std::memchr(m_base + offset, 0, m_size - offset) != nullptr;
    }

    void CheckEntity(std::uint32_t index, const ResourceFile* models) const
    {
        const std::uint8_t* record = m_base + Field(16) + index * kEntitySize;
        const std::uint32_t className = LoadU32(record);
        if (className != 0 && !Ends(className))
            Fail("has entity %u whose class name at %u does not end within its %u bytes", index, className, m_size);
        const std::uint32_t count = LoadU32(record + 4), table = LoadU32(record + 8);
        if (count != 0 && (table == 0 || !Within(table, std::uint64_t(count) * kPropertySize, m_size)))
            Fail("has entity %u whose property table of %u entries at %u lies outside its %u bytes", index, count,
                 table, m_size);
        for (std::uint32_t j = 0; j < count; ++j)
            CheckProperty(index, j, table + j * kPropertySize, models);
    }

    void CheckProperty(std::uint32_t entity, std::uint32_t index, std::uint32_t entry, const ResourceFile* models) const
    {
        const std::uint32_t word = Field(entry);
        // Names lie only forward of the entry, counted from the entry itself. At entry 200 the
        // word 0x06000040 gives a name at 264 and type 6, a string.
        const std::uint64_t name = std::uint64_t(entry) + (word & 0xFFFFFFu);
        if (!Ends(name))
            Fail("has entity %u property %u whose name at %llu does not end within its %u bytes", entity, index,
                 static_cast<unsigned long long>(name), m_size);
        const char* text = reinterpret_cast<const char*>(m_base + name);
        const std::uint8_t type = std::uint8_t(word >> 24);
        const std::uint32_t value = Field(entry + 4);
        switch (type) {
        // The length of this data is not known here, so only its first byte is checked to lie
        // inside.
        case 2:
        case 3:
            CheckTarget(entity, text, entry, value, 1, "data");
            break;
        // The lengths here and for the matrix match what the readers load: three floats in Vector,
        // nine in Basis.
        case kPropertyVector:
            CheckTarget(entity, text, entry, value, 12, "vector");
            break;
        case kPropertyMatrix:
            CheckTarget(entity, text, entry, value, 36, "matrix");
            break;
        case kPropertyString: {
            CheckTarget(entity, text, entry, value, 1, "string");
            // CheckTarget has already refused a target before the file start, so the sum is not
            // negative when it is made unsigned.
            if (value != 0 && !Ends(std::uint64_t(std::int64_t(entry) + std::int32_t(value))))
                Fail("has entity %u property \"%s\" whose string does not end within its %u bytes", entity, text,
                     m_size);
            break;
        }
        case kPropertyModel:
            // Without a model block the count is 0, so only a negative index passes.
            CheckIndex(entity, text, value, models != nullptr ? models->ModelCount() : 0, "model");
            break;
        case kPropertySpline:
            CheckIndex(entity, text, value, Field(20), "spline");
            break;
        case kPropertyCollisionMesh:
            CheckIndex(entity, text, value, Field(52), "collision mesh");
            break;
        default:
            break;
        }
    }

    // An offset from the entry, which may point back as well as forward.
    void CheckTarget(std::uint32_t entity, const char* name, std::uint32_t entry, std::uint32_t value,
                     std::uint32_t length, const char* what) const
    {
        if (value == 0)
            return;
        // At entry 400 the value 0xFFFFFFF0 is -16 and points at 384. Signed 64-bit arithmetic
        // keeps a target before the file start negative instead of wrapping to a large offset.
        const std::int64_t at = std::int64_t(entry) + std::int32_t(value);
        if (at < 0 || !Within(std::uint64_t(at), length, m_size))
            Fail("has entity %u property \"%s\" whose %s at %lld lies outside its %u bytes", entity, name, what,
                 static_cast<long long>(at), m_size);
    }

    void CheckIndex(std::uint32_t entity, const char* name, std::uint32_t value, std::uint32_t count,
                    const char* what) const
    {
        const std::int32_t index = std::int32_t(value);
        if (index >= 0 && std::uint32_t(index) >= count)
            Fail("has entity %u property \"%s\" naming %s %d of %u", entity, name, what, index, count);
    }

    void CheckSpline(std::uint32_t index) const
    {
        const std::uint8_t* record = m_base + Field(24) + index * kSplineSize;
        const std::uint32_t count = LoadU32(record), points = LoadU32(record + 4);
        if (count == 0)
            return;
        if (points == 0 || !Within(points, std::uint64_t(count) * sizeof(BezierPoint), m_size))
            Fail("has spline %u whose %u control points at %u lie outside its %u bytes", index, count, points, m_size);
        // Spline hands the points out as BezierPoint pointers into the data, so the real address
        // must be aligned, which depends on the buffer as well as the offset.
        if (reinterpret_cast<std::uintptr_t>(m_base + points) % alignof(BezierPoint) != 0)
            Fail("has spline %u whose control points at %u are not 4-byte aligned", index, points);
    }

    // A header whose every count and offset is zero locates nothing; bytes past it are then data
    // the header has lost track of (a zeroed header would otherwise open as an empty scene).
    void CheckSomethingLocated() const
    {
        // A file that is just a header has no further bytes to account for, so an all-zero one
        // opens as an empty scene.
        if (m_size == SceneFile::kHeaderSize)
            return;
        for (const std::uint32_t at : {12u, 16u, 20u, 24u, 28u, 32u, 36u, 40u, 44u, 48u, 52u, 56u, 120u, 124u})
            if (Field(at) != 0)
                return;
        Fail("has a %u-byte header that does not account for the %u bytes past it", SceneFile::kHeaderSize,
             m_size - SceneFile::kHeaderSize);
    }

    // Tables A and B: only their offsets are checked, as nothing reads them.
    void CheckOffsetTable(const char* what, std::uint32_t countField, std::uint32_t offsetField) const
    {
        const std::uint32_t table = Table(what, countField, offsetField, kTableRecordSize);
        // Table has shown that the records fit, so their second words can be read; with a count of
        // 0 the loop does not run and the table offset is not used.
        for (std::uint32_t i = 0; i < Field(countField); ++i) {
            const std::uint32_t offset = Field(table + i * kTableRecordSize + 4);
            if (offset != 0 && offset >= m_size)
                Fail("has %s record %u whose offset %u lies outside its %u bytes", what, i, offset, m_size);
        }
    }

    // The record offset in an array of them, checked to hold `length` bytes.
    std::uint32_t Record(const char* what, std::uint32_t table, std::uint32_t index, std::uint32_t length) const
    {
        const std::uint32_t offset = Field(table + index * 4);
        // An array slot must name a record: 0 is a fault here, not a sign for none.
        if (offset == 0 || !Within(offset, length, m_size))
            Fail("has %s %u at %u outside its %u bytes", what, index, offset, m_size);
        return offset;
    }

    void CheckShapeRecord(std::uint32_t table, std::uint32_t index) const
    {
        const std::uint32_t record = Record("shape record", table, index, kShapeRecordSize);
        const std::uint32_t offset = Field(record + 12);
        // This offset counts from the record, not from the file start: 32 in a record at 640 means
        // 672.
        if (offset != 0 && std::uint64_t(record) + offset >= m_size)
            Fail("has shape record %u whose offset %u from %u lies outside its %u bytes", index, offset, record,
                 m_size);
    }

    Solid::CollisionMeshData OpenCollisionMesh(std::uint32_t table, std::uint32_t index) const
    {
        // One byte is enough to keep m_size - record above 0; the mesh's own Open gets the rest of
        // the file as its limit.
        const std::uint32_t record = Record("collision mesh", table, index, 1);
        try {
            return Solid::CollisionMeshData::Open(m_base + record, m_size - record, m_name);
        } catch (const Exception& error) {
            Fail("has a bad collision mesh %u: %s", index, error.what());
        }
    }

private:
    const std::uint8_t* m_base;
    std::uint32_t m_size;
    const char* m_name;
};

}  // namespace

const char* EntityProperty::Name() const
{
    return reinterpret_cast<const char*>(m_entry + (LoadU32(m_entry) & 0xFFFFFFu));
}

std::uint32_t EntityProperty::RawValue() const
{
    return LoadU32(m_entry + 4);
}

float EntityProperty::Float() const
{
    return LoadF32(m_entry + 4);
}

const std::uint8_t* EntityProperty::Target() const
{
    const std::uint32_t value = RawValue();
    // The cast restores the sign, so a target may lie before the entry.
    return value == 0 ? nullptr : m_entry + std::int32_t(value);
}

bool EntityProperty::Vector(Matrix<1, 3, float>& out) const
{
    const std::uint8_t* at = Target();
    if (at == nullptr)
        return false;
    out = {LoadF32(at), LoadF32(at + 4), LoadF32(at + 8)};
    return true;
}

bool EntityProperty::Basis(Matrix<3, 3, float>& out) const
{
    const std::uint8_t* at = Target();
    if (at == nullptr)
        return false;
    // The first index of m changes slowest: float 5 fills m[1][2].
    for (int i = 0; i < 9; ++i)
        out.m[i / 3][i % 3] = LoadF32(at + 4 * i);
    return true;
}

SceneFile SceneFile::Open(const void* data, std::size_t size, const char* name)
{
    SceneFile file;
    file.m_base = static_cast<const std::uint8_t*>(data);
    // The name is kept as a pointer, so the caller's string must outlive the file object.
    file.m_name = name != nullptr ? name : "";
    // Built ahead of the size test so that Fail can name the file; its size may be cut to 32 bits
    // here, but is not used until the test has passed.
    const SceneChecker check(file.m_base, std::uint32_t(size), file.m_name);
    if (size < kHeaderSize || size > 0xFFFFFFFFu)
        check.Fail("has no room for a %u-byte header in its %llu bytes", kHeaderSize,
                   static_cast<unsigned long long>(size));
    file.m_size = std::uint32_t(size);
    check.CheckSomethingLocated();

    // Opening the block reports its faults now; after that only its model count is used, to check
    // model properties.
    ResourceFile models;
    const bool hasModels = file.ModelBlockOffset() != 0;
    if (hasModels)
        models = ResourceFile::Open(data, size, file.ModelBlockOffset(), file.m_name);

    check.Table("spline", 20, 24, kSplineSize);
    for (std::uint32_t i = 0; i < file.SplineCount(); ++i)
        check.CheckSpline(i);
    check.CheckOffsetTable("table A", 28, 32);
    check.CheckOffsetTable("table B", 36, 40);
    const std::uint32_t shapes = check.Table("shape record", 44, 48, 4);
    for (std::uint32_t i = 0; i < file.ShapeRecordCount(); ++i)
        check.CheckShapeRecord(shapes, i);
    const std::uint32_t meshes = check.Table("collision mesh", 52, 56, 4);
    // Table has bounded the count by the file size, so this cannot reserve more than one element
    // for each 4 bytes of the file.
    file.m_collisionMeshes.reserve(check.Field(52));
    for (std::uint32_t i = 0; i < check.Field(52); ++i)
        file.m_collisionMeshes.push_back(check.OpenCollisionMesh(meshes, i));
    const std::uint32_t unread = check.Field(120);
    if (unread != 0 && unread >= file.m_size)
        check.Fail("has an offset %u at 120 outside its %u bytes", unread, file.m_size);
    // Entities come last because model, spline and collision mesh properties are checked against
    // counts that the steps above have matched to real tables.
    check.Table("entity", 12, 16, kEntitySize);
    for (std::uint32_t i = 0; i < file.EntityCount(); ++i)
        check.CheckEntity(i, hasModels ? &models : nullptr);
    return file;
}

std::uint32_t SceneFile::Field(std::uint32_t at) const
{
    return LoadU32(m_base + at);
}

const std::uint8_t* SceneFile::EntityRecord(std::uint32_t index) const
{
    return m_base + Field(16) + index * kEntitySize;
}

const char* SceneFile::ClassName(const std::uint8_t* entity) const
{
    const std::uint32_t offset = LoadU32(entity);
    return offset == 0 ? "" : reinterpret_cast<const char*>(m_base + offset);
}

std::uint32_t SceneFile::PropertyCount(const std::uint8_t* entity) const
{
    return LoadU32(entity + 4);
}

EntityProperty SceneFile::Property(const std::uint8_t* entity, std::uint32_t index) const
{
    return EntityProperty(m_base + LoadU32(entity + 8) + index * kPropertySize);
}

SceneFile::SplineEntry SceneFile::Spline(std::uint32_t index) const
{
    const std::uint8_t* record = m_base + Field(24) + index * kSplineSize;
    const std::uint32_t count = LoadU32(record);
    const std::uint32_t points = LoadU32(record + 4);
    // An empty spline's offset was not checked by CheckSpline, so it is not turned into a pointer.
    return {count, count != 0 ? reinterpret_cast<const BezierPoint*>(m_base + points) : nullptr,
            LoadU32(record + 8) != 0};
}

}  // namespace Ostrel
