/*
 * Opens a mesh record in a loaded block and checks its structure before anything is decoded.
 * MeshRecord::Open calls OpenStreams first, then reads the bone and skin tables, and only then
 * calls OpenFragment for each fragment, which compares its stream numbers and bones with what the
 * earlier steps stored. The tables and bit streams are not copied: the record keeps pointers into
 * the block, which must outlive it. Faults throw with m_where at the front of the message, so that
 * string is set before the first check. The elements and vertices named inside the bit streams are
 * left for the fragment decoder to check.
 */
#include "Gfx/MeshData/MeshRecord.h"

#include "Gfx/MeshData/BitReader.h"
#include "Gfx/Resource/BlockBytes.h"
#include "Gfx/Resource/ResourceFile.h"
#include "Win/Os/Format.h"

namespace Ostrel {
namespace {

void LoadVector(const std::uint8_t* at, float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = LoadF32(at + 4 * i);
}

}  // namespace

MeshRecord MeshRecord::Open(const ResourceFile& block, std::uint32_t meshIndex)
{
    MeshRecord mesh;
    mesh.m_where = FormatString("Mesh %u of \"%s\"", meshIndex, block.Name());
    // The index is tested first, so the record offset is looked up only for a mesh in range. An
    // offset of 0 marks a mesh that is absent.
    if (meshIndex >= block.MeshCount() || block.MeshRecord(meshIndex) == 0)
        ThrowString(mesh.m_where + FormatString(" does not exist: the file has %u meshes", block.MeshCount()));
    const std::uint8_t* base = block.Base();
    // Offsets are summed in 64 bits, so adding a 32-bit field to a position cannot wrap round and
    // pass a bounds check.
    const std::uint64_t size = block.Size();
    const std::uint64_t record = block.MeshRecord(meshIndex);
    const std::uint8_t* fields = base + record;
    mesh.OpenStreams(base, size, record);

    mesh.m_boneCount = LoadU16(fields + 44);
    const std::uint64_t bones = record + LoadU32(fields + 48);
    if (mesh.m_boneCount != 0 &&
        (LoadU32(fields + 48) == 0 || !Within(bones, std::uint64_t(mesh.m_boneCount) * kBoneSize, size)))
        ThrowString(mesh.m_where + FormatString(" has a table of %u bones outside the block", mesh.m_boneCount));
    mesh.m_bones = base + bones;
    // Offset 0 means the mesh has no skin. No entry count is read for the table, so the limit is
    // the number of whole entries that fit between its start and the end of the block;
    // DecodeFragment holds each skin element below it.
    if (const std::uint32_t skin = LoadU32(fields + 56); skin != 0) {
        if (!Within(record + skin, 0, size))
            ThrowString(mesh.m_where + " has its skin weights outside the block");
        mesh.m_skin = base + record + skin;
        mesh.m_skinLimit = (size - record - skin) / kSkinEntrySize;
    }

    const std::uint32_t fragments = LoadU32(fields + 60);
    const std::uint64_t first = record + LoadU32(fields + 64);
    // Comes before the resize, so a large count in the record is refused before memory is asked
    // for. The product is taken in 64 bits because the count is a full 32-bit field.
    if (fragments != 0 && (LoadU32(fields + 64) == 0 || !Within(first, std::uint64_t(fragments) * kFragmentSize, size)))
        ThrowString(mesh.m_where + FormatString(" has %u fragment records outside the block", fragments));
    mesh.m_fragments.resize(fragments);
    // Fragments sharing one bit stream would each build its vertices again: together, their
    // streams must fit in the block.
    std::uint64_t streams = 0;
    for (std::uint32_t i = 0; i < fragments; ++i)
        streams += mesh.OpenFragment(base, size, first + std::uint64_t(kFragmentSize) * i, i);
    if (streams > size)
        ThrowString(mesh.m_where + FormatString(" has fragment bit streams of %llu bytes in all, more than the "
                                                "block's %llu",
                                                (unsigned long long)streams, (unsigned long long)size));

    // The bounds and the radius are taken as stored, without comparing them with the positions.
    LoadVector(fields + 68, mesh.m_boxMin);
    LoadVector(fields + 80, mesh.m_boxMax);
    mesh.m_radius = LoadF32(fields + 92);
    return mesh;
}

// Fills the stream members that OpenFragment later counts. All offsets in the record are relative
// to the record itself, while the offset inside a descriptor is relative to that descriptor.
void MeshRecord::OpenStreams(const std::uint8_t* base, std::uint64_t size, std::uint64_t record)
{
    const std::uint8_t* fields = base + record;
    // The exact component count matters beyond this point: the decoder copies whole elements into
    // fixed vertex formats, so a position of four floats would run 4 bytes into the next
    // attribute.
    auto open = [&](std::uint64_t descriptor, std::uint32_t components, const std::string& what) {
        const MeshBuffer buffer = MeshBuffer::Open(base, size, descriptor, m_where + " " + what);
        if (buffer.Components() != components)
            ThrowString(m_where + FormatString(" %s has %u components where %u are needed", what.c_str(),
                                               buffer.Components(), components));
        return buffer;
    };
    // Positions are required, whereas a zero offset for normals just leaves the mesh without them.
    const std::uint32_t positions = LoadU32(fields + 8);
    if (positions == 0)
        ThrowString(m_where + " has no position stream");
    m_positions = open(record + positions, 3, "position stream");
    if (const std::uint32_t normals = LoadU32(fields + 12); normals != 0) {
        m_hasNormals = true;
        m_normals = open(record + normals, 3, "normal stream");
    }
    struct Sets {
        std::vector<MeshBuffer>& streams;
        std::uint32_t countField, tableField, components;
        const char* what;
    };
    const Sets sets[] = {{m_texCoords, 16, 20, 2, "texture-coordinate stream"},
                         {m_tangents, 17, 28, 4, "tangent stream"},
                         {m_colours, 18, 36, 4, "colour stream"}};
    // Each kind has a one-byte count and a table of 8-byte descriptors laid end to end. Streams
    // are appended in table order, and that order gives the numbers by which fragments name them.
    for (const Sets& set : sets) {
        const std::uint32_t count = fields[set.countField];
        const std::uint64_t table = record + LoadU32(fields + set.tableField);
        if (count != 0 && LoadU32(fields + set.tableField) == 0)
            ThrowString(m_where + FormatString(" has %u %ss but no descriptors for them", count, set.what));
        for (std::uint32_t i = 0; i < count; ++i)
            set.streams.push_back(open(table + 8 * i, set.components, FormatString("%s %u", set.what, i)));
    }
}

// Here at is the fragment record's offset in the block, and the offsets stored in it count from
// there, not from the mesh record. Returns the bytes its bit stream takes, which Open adds up.
std::uint64_t MeshRecord::OpenFragment(const std::uint8_t* base, std::uint64_t size, std::uint64_t at,
                                       std::uint32_t index)
{
    const std::uint8_t* fields = base + at;
    MeshFragment& fragment = m_fragments[index];
    const std::string where = m_where + FormatString(" fragment %u", index);

    fragment.hasNormals = fields[0] != 0;
    if (fragment.hasNormals && !m_hasNormals)
        ThrowString(where + " has normals but its mesh has no normal stream");
    struct Sets {
        std::uint32_t& count;
        const std::uint8_t*& streams;
        std::uint32_t countField, listField;
        std::size_t meshStreams;
        const char* what;
    };
    const Sets sets[] = {
        {fragment.texCoordSets, fragment.texCoordStreams, 1, 40, m_texCoords.size(), "texture-coordinate"},
        {fragment.tangentSets, fragment.tangentStreams, 2, 44, m_tangents.size(), "tangent"},
        {fragment.colourSets, fragment.colourStreams, 3, 48, m_colours.size(), "colour"}};
    for (const Sets& set : sets) {
        set.count = fields[set.countField];
        // A kind with no sets is passed over before its list offset is looked at.
        if (set.count == 0)
            continue;
        const std::uint64_t list = at + LoadU32(fields + set.listField);
        if (LoadU32(fields + set.listField) == 0 || !Within(list, set.count, size))
            ThrowString(where + FormatString(" has its %s stream list outside the block", set.what));
        set.streams = base + list;
        // One byte per set names a mesh stream. With two streams the list {0, 1} is accepted,
        // while {0, 2} is refused because 2 is past the last stream.
        for (std::uint32_t i = 0; i < set.count; ++i) {
            if (set.streams[i] >= set.meshStreams)
                ThrowString(where + FormatString(" uses %s stream %u of %u", set.what, set.streams[i],
                                                 std::uint32_t(set.meshStreams)));
        }
    }

    // A non-zero list offset is what makes a fragment skinned, even if the list has no entries.
    if (const std::uint32_t bones = LoadU32(fields + 8); bones != 0) {
        fragment.skinned = true;
        fragment.boneListLength = fields[4];
        if (!Within(at + bones, 2 * std::uint64_t(fragment.boneListLength), size))
            ThrowString(where + " has its bone list outside the block");
        fragment.boneList = base + at + bones;
        if (m_skin == nullptr)
            ThrowString(where + " is skinned but its mesh has no skin weights");
        // The value 0xFFFF marks a slot without a bone and is let through. The others are checked
        // here because DecodeFragment uses them to index its palette without a further test.
        for (std::uint32_t i = 0; i < fragment.boneListLength; ++i) {
            const std::uint32_t bone = LoadU16(fragment.boneList + 2 * i);
            if (bone != 0xFFFF && bone >= m_boneCount)
                ThrowString(where + FormatString(" lists bone %u of the mesh's %u", bone, m_boneCount));
        }
    }

    LoadVector(fields + 12, fragment.boxMin);
    LoadVector(fields + 24, fragment.boxMax);
    fragment.radius = LoadF32(fields + 36);
    fragment.vertexCount = LoadU16(fields + 52);
    fragment.triangleCount = LoadU16(fields + 54);
    // Index fields are BitLength(vertexCount - 1) bits wide, and with no vertices that subtraction
    // would wrap.
    if (fragment.vertexCount == 0 || fragment.triangleCount == 0)
        ThrowString(where + FormatString(" has %u vertices and %u triangles; it needs at least one of each",
                                         fragment.vertexCount, fragment.triangleCount));

    const std::uint64_t bits = at + LoadU32(fields + 60);
    const std::uint32_t attributes = fragment.AttributeCount();
    // Only the attribute headers are checked at first, because the widths in them are needed to
    // work out the full length. Two attributes take 42 bits, so 6 bytes.
    if (LoadU32(fields + 60) == 0 || !Within(bits, (21 * std::uint64_t(attributes) + 7) / 8, size))
        ThrowString(where + " has its bit stream outside the block");
    fragment.bits = base + bits;
    std::uint64_t vertexBits = 0;
    for (std::uint32_t a = 0; a < attributes; ++a)
        vertexBits += ReadBits(fragment.bits, 21 * a + 16, 5);
    // The vertices and triangles built from the stream must be backed by its bits: a vertex by
    // at least a bit for each attribute it fills, a triangle by its index fields. Without that,
    // fields of no bits would let a few bytes ask for 65,535 vertices of hundreds of attributes.
    if (fragment.vertexCount > 1 && vertexBits < attributes)
        ThrowString(where + FormatString(" gives each of its %u vertices %u bits for %u attributes",
                                         fragment.vertexCount, std::uint32_t(vertexBits), attributes));
    // With one vertex the index fields have no bits, so further triangles would cost the stream
    // nothing. Zero widths are fine in that case, since the bases alone name the elements.
    if (fragment.vertexCount == 1 && fragment.triangleCount > 1)
        ThrowString(where + FormatString(" repeats one triangle on its one vertex %u times", fragment.triangleCount));
    // For 100 vertices, two attributes of 10 and 8 bits and 50 triangles this is 42 + 1800 + 150 x
    // 7 = 2892 bits, or 362 bytes. Once this fits, the decoders can read all the fields without
    // checking the block's end.
    const std::uint64_t total = 21 * std::uint64_t(attributes) + vertexBits * fragment.vertexCount +
                                3 * std::uint64_t(fragment.triangleCount) * BitLength(fragment.vertexCount - 1);
    if (!Within(bits, (total + 7) / 8, size))
        ThrowString(where + " has its bit stream reach past the block");
    return (total + 7) / 8;
}

}  // namespace Ostrel
