/*
 * Collects a level scene in memory and lays it out as one byte image. The SceneEntity setters each
 * append one property and return the entity, so calls chain; AddSpline and AddCollisionMesh hand
 * back the index that a property refers to by number. Write then goes forward once through the
 * sections, leaving zeros where an offset is not known yet and patching them when it reaches the
 * target. It changes no member, so more can be added and the scene written again.
 */
#include "scene/SceneWriter.h"

#include <bit>
#include <stdexcept>

#include "bytes/ByteWriter.h"

namespace tools {
namespace {

constexpr std::size_t kHeaderSize = 128;
// The largest distance that fits in the low 24 bits of an entry's first word; the top byte of that
// word holds the type.
constexpr std::uint32_t kNameReach = 0xFFFFFF;

enum : std::uint8_t {
    kInteger = 0,
    kFloat = 1,
    kVector = 4,
    kMatrix = 5,
    kString = 6,
    kModel = 7,
    kSpline = 8,
    kCollisionMesh = 12,
};

std::vector<std::uint8_t> FloatBytes(const float* values, std::size_t count)
{
    ByteWriter out;
    for (std::size_t i = 0; i < count; ++i)
        out.F32(values[i]);
    return out.Take();
}

// The terminator is added here, so an empty string still has one byte for its offset to point at.
std::vector<std::uint8_t> TextBytes(const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

}  // namespace

// Every setter ends here. Properties keep the order of the calls, and a repeated name makes a
// second entry instead of replacing the first.
SceneEntity& SceneEntity::Add(Property property)
{
    m_properties.push_back(std::move(property));
    return *this;
}

SceneEntity& SceneEntity::Integer(std::string name, std::int32_t value)
{
    return Raw(std::move(name), kInteger, std::uint32_t(value));
}

// The bits are kept, not the number converted: 1.0f goes in as 0x3F800000.
SceneEntity& SceneEntity::Float(std::string name, float value)
{
    return Raw(std::move(name), kFloat, std::bit_cast<std::uint32_t>(value));
}

SceneEntity& SceneEntity::Vector(std::string name, const SceneVector& value)
{
    return Add({std::move(name), kVector, 0, FloatBytes(value.data(), 3), true});
}

SceneEntity& SceneEntity::Matrix(std::string name, const std::array<float, 9>& basis)
{
    return Add({std::move(name), kMatrix, 0, FloatBytes(basis.data(), 9), true});
}

SceneEntity& SceneEntity::String(std::string name, std::string value)
{
    return Add({std::move(name), kString, 0, TextBytes(value), true});
}

// A negative index wraps into the unsigned word, so -1 is written as 0xFFFFFFFF.
SceneEntity& SceneEntity::Model(std::string name, std::int32_t index)
{
    return Raw(std::move(name), kModel, std::uint32_t(index));
}

SceneEntity& SceneEntity::Spline(std::string name, std::int32_t index)
{
    return Raw(std::move(name), kSpline, std::uint32_t(index));
}

SceneEntity& SceneEntity::CollisionMesh(std::string name, std::int32_t index)
{
    return Raw(std::move(name), kCollisionMesh, std::uint32_t(index));
}

SceneEntity& SceneEntity::Data(std::string name, std::uint8_t type, std::vector<std::uint8_t> bytes)
{
    if (type != 2 && type != 3)
        throw std::invalid_argument("property type " + std::to_string(type) + " does not point at data");
    return Add({std::move(name), type, 0, std::move(bytes), true});
}

// With hasTarget false, Write puts the word itself into the entry and places no bytes for it.
SceneEntity& SceneEntity::Raw(std::string name, std::uint8_t type, std::uint32_t value)
{
    return Add({std::move(name), type, value, {}, false});
}

SceneEntity& SceneWriter::AddEntity(std::string className)
{
    return m_entities.emplace_back(std::move(className));
}

std::uint32_t SceneWriter::AddSpline(std::vector<SceneBezierPoint> points, bool closed)
{
    m_splines.push_back({std::move(points), closed});
    return std::uint32_t(m_splines.size() - 1);
}

std::uint32_t SceneWriter::AddCollisionMesh(std::vector<std::uint8_t> record)
{
    m_collisionMeshes.push_back(std::move(record));
    return std::uint32_t(m_collisionMeshes.size() - 1);
}

void SceneWriter::SetModelBlock(std::vector<std::uint8_t> block)
{
    m_modelBlock = std::move(block);
}

std::vector<std::uint8_t> SceneWriter::Write() const
{
    ByteWriter out;
    // The header is filled with zeros first, so the field of an absent section stays 0 unless it
    // is patched below.
    out.Zeros(kHeaderSize);
    out.Patch32(12, Checked32(m_entities.size(), "entity count"));
    out.Patch32(20, Checked32(m_splines.size(), "spline count"));
    out.Patch32(52, Checked32(m_collisionMeshes.size(), "collision-mesh count"));

    // Tables first, so that the names after them stay within their entries' reach.
    if (!m_entities.empty())
        out.PatchHere32(16);
    // Where each 12-byte entity record begins: class name offset, property count, property table
    // offset. The first and last are patched once their targets are placed.
    std::vector<std::size_t> entityRecords;
    for (const SceneEntity& entity : m_entities) {
        entityRecords.push_back(out.Size());
        out.U32(0);
        out.U32(Checked32(entity.m_properties.size(), "property count"));
        out.U32(0);
    }
    // The position of each 8-byte property entry, by entity and property. Name and value offsets
    // are both measured from it, so the two passes below need it.
    std::vector<std::vector<std::size_t>> entries(m_entities.size());
    for (std::size_t e = 0; e < m_entities.size(); ++e) {
        if (!m_entities[e].m_properties.empty())
            out.PatchHere32(entityRecords[e] + 8);
        for (const SceneEntity::Property& property : m_entities[e].m_properties) {
            entries[e].push_back(out.Size());
            out.U32(std::uint32_t(property.type) << 24);
            out.U32(property.hasTarget ? 0 : property.word);
        }
    }
    for (std::size_t e = 0; e < m_entities.size(); ++e) {
        out.PatchHere32(entityRecords[e]);
        out.Text(m_entities[e].m_className);
        const auto& properties = m_entities[e].m_properties;
        for (std::size_t p = 0; p < properties.size(); ++p) {
            // Counted from the entry's own start, not from the start of the file.
            const std::size_t reach = out.Size() - entries[e][p];
            if (reach > kNameReach)
                throw std::length_error("property name \"" + properties[p].name + "\" lies beyond its entry's reach");
            // The type has to be written again, because the patch replaces the whole word. An
            // entry at 140 of type 4 whose name lands at 160 gets 0x04000014.
            out.Patch32(entries[e][p], std::uint32_t(reach) | std::uint32_t(properties[p].type) << 24);
            out.Text(properties[p].name);
        }
    }
    // Values wait until all names are placed: a large block among the names would push later ones
    // out of 24-bit reach, while a value's offset has a full 32-bit word.
    for (std::size_t e = 0; e < m_entities.size(); ++e) {
        const auto& properties = m_entities[e].m_properties;
        for (std::size_t p = 0; p < properties.size(); ++p) {
            if (!properties[p].hasTarget)
                continue;
            out.Align(4);
            // Taken after the alignment, so it skips the padding. It is stored in the entry's
            // second word but still counts from the first.
            out.Patch32(entries[e][p] + 4, Checked32(out.Size() - entries[e][p], "property value offset"));
            out.Bytes(properties[p].target.data(), properties[p].target.size());
        }
    }

    out.Align(4);
    if (!m_splines.empty())
        out.PatchHere32(24);
    // The 12-byte spline records stay together as a table and the control points follow them. A
    // spline without points keeps a 0 offset.
    std::vector<std::size_t> splineRecords;
    for (const SplineInput& spline : m_splines) {
        splineRecords.push_back(out.Size());
        out.U32(Checked32(spline.points.size(), "control-point count"));
        out.U32(0);
        out.U32(spline.closed ? 1 : 0);
    }
    for (std::size_t s = 0; s < m_splines.size(); ++s) {
        if (m_splines[s].points.empty())
            continue;
        out.PatchHere32(splineRecords[s] + 4);
        // Each point takes 36 bytes, in the order in, position, out.
        for (const SceneBezierPoint& point : m_splines[s].points)
            for (const SceneVector* v : {&point.in, &point.position, &point.out})
                out.Bytes(FloatBytes(v->data(), 3).data(), 12);
    }

    if (!m_collisionMeshes.empty())
        out.PatchHere32(56);
    // The whole offset table is reserved before the first record, so it stays contiguous whatever
    // the records' sizes and padding.
    std::vector<std::size_t> meshOffsets;
    for (std::size_t i = 0; i < m_collisionMeshes.size(); ++i)
        meshOffsets.push_back(out.Reserve32());
    for (std::size_t i = 0; i < m_collisionMeshes.size(); ++i) {
        out.Align(16);
        out.PatchHere32(meshOffsets[i]);
        out.Bytes(m_collisionMeshes[i].data(), m_collisionMeshes[i].size());
    }

    if (!m_modelBlock.empty()) {
        out.Align(16);
        out.PatchHere32(124);
        out.Bytes(m_modelBlock.data(), m_modelBlock.size());
    }
    return out.Take();
}

}  // namespace tools
