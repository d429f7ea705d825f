// Mesh records on the CPU: the bit reader against its worked example and the kit's bit writer,
// quantised and raw streams, vertex layouts, fragment decoding of kit-made meshes, and the
// faults a mesh record is refused for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Gfx/MeshData/BitReader.h"
#include "Gfx/MeshData/FragmentDecoder.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/ResourceFile.h"
#include "d3d11/dxgiformat.h"
#include "model/BitWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"

namespace Ostrel {
namespace {

// Mesh records are made with the kit's writer, wrapped in a resource block, opened by the engine's
// reader and compared with the input that went in. Block carries a record through that path, and
// ExpectDecodesToInput follows each fragment's triangles back to the source vertices to check the
// attributes, palettes and limits. Spoilable builds a small valid block, changes chosen bytes at
// known offsets and reports the text of whatever exception the reader throws, which this helper
// turns into a string for comparison. Exceptions not derived from std::exception pass through it.
// The bit reader and vertex layout are tested on their own before the records that rely on them.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no exception)";
}

// A field is read in groups of eight bits, an earlier group ending up above a later one, and the
// fewer than eight bits left over go lowest. Within a group or a tail, the first bit read is the
// least significant. Offset 21, width 5 takes the top three bits of 0xAB (101) and then the low
// two of 0xCD (01), which gives 01101, or 13.
TEST(BitReaderTest, TableOfFields)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        unsigned offset, width;
        std::uint32_t value;
    };
    const std::vector<std::uint8_t> example = {0x12, 0x34, 0xAB, 0xCD};
    // Offset 4, width 12 shows both rules at once. The first eight bits take 1 from the high half
    // of 0x12 and 4 from the low half of 0x34, giving 0x41, and the four left over are the 3 in
    // the high half of 0x34, giving 0x413. The 32-bit field at bit 7 is the widest and touches
    // five bytes, one more than a 32-bit word can hold.
    const Case cases[] = {
        // The worked example.
        {example, 0, 16, 0x1234},
        {example, 16, 5, 11},
        {example, 21, 5, 13},
        {example, 4, 12, 0x413},
        // Whole bytes and words.
        {example, 0, 32, 0x1234ABCD},
        {example, 8, 8, 0x34},
        {example, 0, 0, 0},
        // An 8-bit group from bit 4 takes the high half of one byte and the low half of the next.
        {{0xAB, 0xCD}, 4, 8, 0xDA},
        // Tails run least significant first, over a byte boundary.
        {{0xC0, 0x01}, 6, 3, 7},
        {{0x80, 0x00}, 7, 2, 1},
        {{0x00, 0x01}, 7, 2, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 7, 32, 0xFFFFFFFF},
        {{0x01, 0x00, 0x00, 0x00, 0x00}, 1, 31, 0},
        {{0xF0, 0x0F, 0x00}, 4, 9, (0xFFu << 1) | 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadBits(c.bytes.data(), c.offset, c.width), c.value) << c.offset << " " << c.width;
    // The top bit of the field is its sign. Five ones make -1, while 11 is 01011 in five bits, has
    // a clear top bit and stays 11. Width 0 has no sign bit to look at and must still give 0.
    const std::uint8_t ones = 0x1F;
    EXPECT_EQ(ReadBitsSigned(&ones, 0, 5), -1);
    EXPECT_EQ(ReadBitsSigned(example.data(), 16, 5), 11);
    EXPECT_EQ(ReadBitsSigned(example.data(), 0, 0), 0);
}

TEST(BitReaderTest, WriterIsTheExactInverseOnRandomFields)
{
    std::mt19937 random(7);
    // Starting after 0 to 7 padding bits puts the sequence at every alignment within a byte,
    // whatever widths the generator happens to draw.
    for (unsigned start = 0; start < 8; ++start) {
        tools::BitWriter writer;
        writer.Write(0, start);
        std::vector<std::pair<std::uint32_t, unsigned>> fields;
        for (int i = 0; i < 2000; ++i) {
            // Widths run from 0 to 32 inclusive, so empty fields and full words are both mixed in.
            const unsigned width = random() % 33;
            // The shift keeps the value within its width, since a wider one could not be read back
            // equal. Width 0 is taken apart because shifting a 32-bit value by 32 is undefined.
            const std::uint32_t value = width == 0 ? 0 : std::uint32_t(random()) >> (32 - width);
            fields.emplace_back(value, width);
            writer.Write(value, width);
        }
        std::size_t bit = start;
        for (const auto& [value, width] : fields) {
            ASSERT_EQ(ReadBits(writer.Bytes().data(), bit, width), value) << "bit " << bit << " width " << width;
            bit += width;
        }
        // Fields are packed with no gaps, so the bit count is the padding plus the sum of the
        // widths. The byte count rounds that up: 17 bits take (17 + 7) / 8 = 3 bytes.
        EXPECT_EQ(writer.BitCount(), bit);
        EXPECT_EQ(writer.Bytes().size(), (bit + 7) / 8);
    }
}

TEST(VertexLayoutTest, StridesAndOffsets)
{
    struct Case {
        MeshFragment fragment;
        std::vector<std::uint16_t> offsets;
        std::uint32_t stride;
    };
    auto fragment = [](bool normals, bool skinned, std::uint32_t tex, std::uint32_t tangents, std::uint32_t colours) {
        MeshFragment f;
        f.hasNormals = normals;
        f.skinned = skinned;
        f.texCoordSets = tex;
        f.tangentSets = tangents;
        f.colourSets = colours;
        return f;
    };
    // A position takes 12 bytes, a normal 12, bone indices and weights 4 each, a texture
    // coordinate 8, a tangent 16 and a colour 4. The third case therefore places its two
    // coordinate sets at 12 + 12 + 4 + 4 = 32 and at 40, and ends with a stride of 48.
    const Case cases[] = {
        {fragment(false, false, 0, 0, 0), {0}, 12},
        {fragment(true, false, 0, 0, 0), {0, 12}, 24},
        {fragment(true, true, 2, 0, 0), {0, 12, 24, 28, 32, 40}, 48},
        {fragment(false, true, 0, 0, 0), {0, 12, 16}, 20},
        {fragment(false, false, 1, 1, 1), {0, 12, 20, 36}, 40},
        {fragment(true, false, 0, 0, 2), {0, 12, 24, 28}, 32},
    };
    for (const Case& c : cases) {
        const VertexLayout layout = MakeVertexLayout(c.fragment);
        std::vector<std::uint16_t> offsets;
        for (const VertexElement& element : layout.elements)
            offsets.push_back(element.offset);
        EXPECT_EQ(offsets, c.offsets);
        EXPECT_EQ(layout.stride, c.stride);
    }
    // The order of the elements matters as well as their offsets, because other tests here find
    // the bone indices by position in the list or by a fixed byte offset.
    const VertexLayout full = MakeVertexLayout(fragment(true, true, 1, 1, 1));
    std::vector<std::pair<int, unsigned>> kinds;
    for (const VertexElement& element : full.elements)
        kinds.emplace_back(element.kind, element.format);
    EXPECT_THAT(kinds, testing::ElementsAre(std::pair<int, unsigned>(kVertexPosition, DXGI_FORMAT_R32G32B32_FLOAT),
                                            std::pair<int, unsigned>(kVertexNormal, DXGI_FORMAT_R32G32B32_FLOAT),
                                            std::pair<int, unsigned>(kVertexBoneIndices, DXGI_FORMAT_R8G8B8A8_UINT),
                                            std::pair<int, unsigned>(kVertexBoneWeights, DXGI_FORMAT_R8G8B8A8_UNORM),
                                            std::pair<int, unsigned>(kVertexTexCoord, DXGI_FORMAT_R32G32_FLOAT),
                                            std::pair<int, unsigned>(kVertexTangent, DXGI_FORMAT_R32G32B32A32_FLOAT),
                                            std::pair<int, unsigned>(kVertexColour, DXGI_FORMAT_R8G8B8A8_UNORM)));
}

// A block holding one mesh, the way a .model file holds it.
struct Block {
    std::vector<std::uint8_t> bytes;
    // The file and the mesh are opened over the bytes above and raw streams are read in place, so
    // the bytes must stay where they are for as long as either is used.
    ResourceFile file;
    MeshRecord mesh;

    explicit Block(std::vector<std::uint8_t> record) { Reset(std::move(record)); }

    void Reset(std::vector<std::uint8_t> record)
    {
        tools::ResourceWriter writer;
        writer.AddMesh(std::move(record));
        bytes = writer.Write();
    }
    // The mesh record's offset within the block.
    std::uint32_t Record() const
    {
        // The word at byte 56 of the block gives the offset of the mesh table, and the table's
        // first entry gives the offset of mesh 0. Both count from the start of the block. Copying
        // with memcpy avoids assuming that the bytes are aligned for a 32-bit read.
        std::uint32_t table, record;
        std::memcpy(&table, &bytes[56], 4);
        std::memcpy(&record, &bytes[table], 4);
        return record;
    }
    // Opening again after a change to the bytes parses them afresh and overwrites the same member,
    // so a reference from an earlier call then shows the new record. The name given here is the
    // one that the expected fault messages quote.
    const MeshRecord& Open()
    {
        file = ResourceFile::Open(bytes.data(), bytes.size(), 0, "t.model");
        mesh = MeshRecord::Open(file, 0);
        return mesh;
    }
};

// The input is shaped to reach particular paths. The first component of the second coordinate set,
// the tangent's last one and the colour's last one are constant, so their range is zero, while
// colours run from -0.2 to 1.2 to make the decoder clamp. At least three vertices are needed,
// since the triangle loop takes a remainder by vertices - 2.
tools::MeshInput RandomMesh(std::mt19937& random, std::size_t vertices, std::size_t triangles, std::size_t bones)
{
    std::uniform_real_distribution<float> spread(-50, 50), unit(-1, 1), colour(-0.2f, 1.2f);
    tools::MeshInput mesh;
    mesh.texCoords.resize(2);
    mesh.tangents.resize(1);
    mesh.colours.resize(1);
    for (std::size_t v = 0; v < vertices; ++v) {
        mesh.positions.push_back({spread(random), spread(random), v % 5 == 0 ? 3.0f : spread(random)});
        mesh.normals.push_back({unit(random), unit(random), unit(random)});
        mesh.texCoords[0].push_back({unit(random), unit(random)});
        mesh.texCoords[1].push_back({7.0f, unit(random)});
        mesh.tangents[0].push_back({unit(random), unit(random), unit(random), 1});
        mesh.colours[0].push_back({colour(random), colour(random), colour(random), 1});
        if (bones != 0) {
            tools::MeshSkinWeight weight;
            for (int k = 0; k < 4; ++k) {
                weight.bones[k] = std::uint16_t(random() % bones);
                // Slots 2 and 3 name random bones but carry no weight, which gives the writer
                // bones that need no place in a fragment's palette.
                weight.weights[k] = std::uint8_t(k < 2 ? random() % 256 : 0);
            }
            mesh.skin.push_back(weight);
        }
    }
    mesh.bones.resize(bones);
    for (std::size_t t = 0; t < triangles; ++t) {
        // Neighbouring vertices, so fragments stay compact.
        const std::uint32_t first = std::uint32_t(random() % (vertices - 2));
        // The first vertex is at most vertices - 3 and the offset at most 2, so the index stays in
        // range. Offsets may repeat, and degenerate triangles are therefore part of the input.
        for (int k = 0; k < 3; ++k)
            mesh.indices.push_back(first + std::uint32_t(random() % 3));
        // The triangles fall into three runs of groups in ascending order. With 400 triangles,
        // number 133 gives 399 / 400 = 0 and number 134 gives 402 / 400 = 1.
        mesh.triangleGroups.push_back(std::uint32_t(t * 3 / triangles));
    }
    return mesh;
}

// Gives the error allowed for component j of an interleaved stream, taking the range over that
// component alone. The values must hold at least one element, because the search starts from
// values[j]. For values reaching 50 the rounding term adds 4e-6 * 50 = 0.0002 to the step.
float Step(const std::vector<float>& values, std::size_t components, std::size_t j, const tools::MeshOptions& options)
{
    float low = values[j], high = values[j];
    for (std::size_t i = j; i < values.size(); i += components) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    // The step, and the rounding of single-precision arithmetic at the values' size.
    return tools::QuantisationStep(low, high, options) + 4e-6f * std::max(std::abs(low), std::abs(high));
}

template <std::size_t N>
std::vector<float> Flat(const std::vector<std::array<float, N>>& elements)
{
    std::vector<float> values;
    for (const auto& element : elements)
        values.insert(values.end(), element.begin(), element.end());
    return values;
}

// Writes the mesh, decodes every fragment and compares each triangle corner with the vertex it
// came from. The input must have normals, two texture-coordinate sets, one tangent set and one
// colour set, because those are indexed without a check. A failed ASSERT leaves only this helper,
// and the calling test goes on.
void ExpectDecodesToInput(const tools::MeshInput& input, const tools::MeshOptions& options)
{
    const tools::MeshRecordBytes written = tools::WriteMesh(input, options);
    Block block(written.record);
    const MeshRecord& mesh = block.Open();
    ASSERT_EQ(mesh.FragmentCount(), written.fragmentGroups.size());
    const MeshStreams streams(mesh);
    struct Attribute {
        std::vector<float> values;
        std::size_t components;
        VertexKind kind;
        std::uint8_t set;
    };
    const std::vector<Attribute> attributes = {
        {Flat(input.positions), 3, kVertexPosition, 0},    {Flat(input.normals), 3, kVertexNormal, 0},
        {Flat(input.texCoords[0]), 2, kVertexTexCoord, 0}, {Flat(input.texCoords[1]), 2, kVertexTexCoord, 1},
        {Flat(input.tangents[0]), 4, kVertexTangent, 0},   {Flat(input.colours[0]), 4, kVertexColour, 0},
    };
    // Counts the triangles of the fragments already seen. The comparison of indices below relies
    // on the fragments, taken in order, holding the input's triangles in their original order.
    std::uint32_t triangles = 0;
    for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
        const MeshFragment& fragment = mesh.Fragment(f);
        EXPECT_LE(fragment.vertexCount, options.maxFragmentVertices);
        EXPECT_LE(fragment.boneListLength, options.maxFragmentBones);
        const FragmentGeometry geometry = DecodeFragment(mesh, streams, f);
        std::vector<int> elements(3 * fragment.triangleCount);
        DecodeFragmentTriangles(mesh, f, elements.data());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // DecodeFragmentTriangles gives vertex numbers of the whole mesh, while
            // geometry.indices counts within the fragment. The first finds the expected values and
            // the second finds the decoded vertex, so the two decoders are checked against each
            // other.
            const std::uint32_t source = std::uint32_t(elements[i]);
            ASSERT_EQ(source, input.indices[3 * (triangles + i / 3) + i % 3]) << "fragment " << f << " index " << i;
            const std::uint8_t* vertex = &geometry.vertices[geometry.indices[i] * geometry.layout.stride];
            for (const Attribute& attribute : attributes) {
                // The element is looked up by kind and set, not by place, so the two
                // texture-coordinate sets cannot be mistaken for each other.
                const VertexElement* element = nullptr;
                for (const VertexElement& e : geometry.layout.elements)
                    if (e.kind == attribute.kind && e.setIndex == attribute.set)
                        element = &e;
                ASSERT_NE(element, nullptr);
                for (std::size_t j = 0; j < attribute.components; ++j) {
                    const float expected = attribute.values[source * attribute.components + j];
                    if (attribute.kind == kVertexColour) {
                        // Colours are decoded to bytes, so the expected value is clamped and
                        // scaled to 0 to 255 before comparing. The tolerance scales the step
                        // likewise and adds 1 for the fraction lost in the conversion to a byte.
                        const float clamped = std::clamp(expected, 0.0f, 1.0f);
                        EXPECT_NEAR(vertex[element->offset + j], clamped * 255,
                                    255 * Step(attribute.values, 4, j, options) + 1);
                        continue;
                    }
                    float decoded;
                    std::memcpy(&decoded, vertex + element->offset + 4 * j, 4);
                    ASSERT_NEAR(decoded, expected, Step(attribute.values, attribute.components, j, options))
                        << "kind " << int(attribute.kind) << " component " << j;
                }
            }
            if (!input.skin.empty()) {
                // With normals present the list starts position, normal, bone indices, bone
                // weights, so the indices are element 2 and the weights follow four bytes later.
                const VertexElement& indices = geometry.layout.elements[2];
                for (int k = 0; k < 4; ++k) {
                    const tools::MeshSkinWeight& weight = input.skin[source];
                    EXPECT_EQ(vertex[indices.offset + 4 + k], weight.weights[k]);
                    // A bone without weight may be absent from the fragment's list, so its palette
                    // entry says nothing about the bone that the input named. Its weight has
                    // already been compared.
                    if (weight.weights[k] == 0)
                        continue;
                    // The vertex holds a place in the fragment's bone list, and the 16-bit entry
                    // there is the bone's number in the mesh. The bound is asserted first, since
                    // the next read would otherwise run past the list.
                    const std::uint8_t palette = vertex[indices.offset + k];
                    ASSERT_LT(palette, fragment.boneListLength);
                    std::uint16_t bone;
                    std::memcpy(&bone, fragment.boneList + 2 * palette, 2);
                    EXPECT_EQ(bone, weight.bones[k]);
                }
            }
        }
        triangles += fragment.triangleCount;
    }
    EXPECT_EQ(triangles, input.indices.size() / 3);
}

TEST(MeshDecodeTest, RandomQuantisedMeshesDecodeWithinTheStep)
{
    std::mt19937 random(11);
    // The precision alternates between rounds, and the last two limit fragments to 40 vertices so
    // that the mesh must be split. Round 3 adds 60 bones, so the vertex limit and the bone limit
    // both apply to it.
    for (int round = 0; round < 4; ++round) {
        tools::MeshOptions options;
        options.precision = round % 2 == 0 ? 1.0f / 4096 : 0.01f;
        options.maxFragmentVertices = round < 2 ? 65535 : 40;
        const tools::MeshInput input = RandomMesh(random, 300, 400, round == 3 ? 60 : 0);
        ExpectDecodesToInput(input, options);
    }
}

TEST(MeshDecodeTest, SkinnedFragmentsKeepToTheBonePalette)
{
    std::mt19937 random(5);
    tools::MeshOptions options;
    const tools::MeshInput input = RandomMesh(random, 500, 600, 80);
    ExpectDecodesToInput(input, options);
    Block block(tools::WriteMesh(input, options).record);
    // The three triangle groups account for three fragments on their own, so a fourth shows that a
    // group was split further.
    EXPECT_GT(block.Open().FragmentCount(), 3u) << "80 bones need several palettes of 25";
}

TEST(MeshDecodeTest, RawStreamsDecodeExactly)
{
    std::mt19937 random(3);
    tools::MeshOptions options;
    options.quantise = false;
    const tools::MeshInput input = RandomMesh(random, 50, 40, 0);
    Block block(tools::WriteMesh(input, options).record);
    const MeshRecord& mesh = block.Open();
    std::vector<float> positions(3 * mesh.Positions().ElementCount());
    mesh.Positions().DecodeInto(positions.data());
    // Exact equality holds because raw streams store the floats themselves, with no step to allow
    // for.
    EXPECT_EQ(positions, Flat(input.positions));
    EXPECT_EQ(mesh.Positions().DecodeFloats().owned.size(), 0u) << "raw floats are read in place";
}

// A mesh without vertices decodes into a vector's storage that was never allocated.
TEST(MeshDecodeTest, AnEmptyRawStreamDecodesIntoNoStorage)
{
    tools::MeshOptions options;
    options.quantise = false;
    Block block(tools::WriteMesh(tools::MeshInput{}, options).record);
    const MeshRecord& mesh = block.Open();
    ASSERT_EQ(mesh.Positions().ElementCount(), 0u);
    std::vector<float> positions;
    // The check is that this call returns: data() of an empty vector may be null, and there are no
    // values to compare afterwards.
    mesh.Positions().DecodeInto(positions.data());
    EXPECT_TRUE(positions.empty());
}

TEST(MeshDecodeTest, WidthZeroGivesTheBiasAndTakesNoBits)
{
    tools::MeshInput input;
    // All x values are equal, so that component has no range and needs no bits, while y and z
    // vary.
    input.positions = {{2.5f, -1, 0}, {2.5f, 1, 0}, {2.5f, 0, 1}};
    input.indices = {0, 1, 2};
    Block block(tools::WriteMesh(input).record);
    const MeshRecord& mesh = block.Open();
    std::vector<float> positions(9);
    mesh.Positions().DecodeInto(positions.data());
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(positions[3 * v], 2.5f);
    // Element 4 is the y of vertex 1. If the empty x field had moved the reader on, this value
    // would come from the wrong bits.
    EXPECT_NEAR(positions[4], 1.0f, 1.0f / 4096);
}

TEST(MeshDecodeTest, OneAndTwoVertexFragments)
{
    tools::MeshInput input;
    input.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The first triangle uses vertex 0 three times and the second uses vertices 1, 2 and 2. Their
    // different groups keep them in separate fragments of one and two vertices. The second
    // fragment numbers its vertices from 0, hence 0, 1, 1 in its index list, while its decoded
    // triangle names mesh vertices 1, 2, 2.
    input.indices = {0, 0, 0, 1, 2, 2};
    input.triangleGroups = {0, 1};
    Block block(tools::WriteMesh(input).record);
    const MeshRecord& mesh = block.Open();
    ASSERT_EQ(mesh.FragmentCount(), 2u);
    const MeshStreams streams(mesh);
    EXPECT_EQ(mesh.Fragment(0).vertexCount, 1u);
    EXPECT_EQ(DecodeFragment(mesh, streams, 0).indices, (std::vector<std::uint16_t>{0, 0, 0}));
    EXPECT_EQ(mesh.Fragment(1).vertexCount, 2u);
    EXPECT_EQ(DecodeFragment(mesh, streams, 1).indices, (std::vector<std::uint16_t>{0, 1, 1}));
    int triangle[3];
    DecodeFragmentTriangles(mesh, 1, triangle);
    EXPECT_THAT(triangle, testing::ElementsAre(1, 2, 2));
}

TEST(MeshDecodeTest, FragmentsHoldAtMost65535Triangles)
{
    tools::MeshInput input;
    input.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The triangle count of a fragment is a 16-bit field, so 65535 is the most it can hold. Here
    // 70000 triangles over the same three vertices leave 4465 for a second fragment, and the
    // vertex count plays no part in the split.
    for (int t = 0; t < 70000; ++t)
        input.indices.insert(input.indices.end(), {0, 1, 2});
    Block block(tools::WriteMesh(input).record);
    const MeshRecord& mesh = block.Open();
    ASSERT_EQ(mesh.FragmentCount(), 2u);
    EXPECT_EQ(mesh.Fragment(0).triangleCount, 65535u);
    EXPECT_EQ(mesh.Fragment(1).triangleCount, 70000u - 65535u);
}

TEST(MeshDecodeTest, ColoursClampToBytes)
{
    tools::MeshInput input;
    input.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    input.colours = {{{-0.5f, 0, 0.5f, 1.5f}, {1, 1, 1, 1}, {0, 0, 0, 0}}};
    input.indices = {0, 1, 2};
    tools::MeshOptions options;
    // Raw storage brings the out-of-range values to the decoder unchanged, so the clamping seen is
    // its own. The middle value shows truncation: 0.5 * 255 = 127.5 becomes 127.
    options.quantise = false;
    Block block(tools::WriteMesh(input, options).record);
    const DecodedStream colours = block.Open().Colours()[0].DecodeBytes();
    EXPECT_THAT(std::vector<std::uint8_t>(colours.data, colours.data + 4), testing::ElementsAre(0, 0, 127, 255));
}

TEST(MeshDecodeTest, BonesOutsideTheListMapToPaletteZero)
{
    tools::MeshInput input;
    input.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    input.indices = {0, 1, 2};
    input.bones.resize(6);
    input.skin.resize(3);
    for (tools::MeshSkinWeight& weight : input.skin) {
        weight.bones[0] = 4;
        weight.weights[0] = 255;
        weight.bones[1] = 5;  // named with no weight, so not in the fragment's list
    }
    Block block(tools::WriteMesh(input).record);
    const MeshRecord& mesh = block.Open();
    ASSERT_EQ(mesh.Fragment(0).boneListLength, 1u);
    const FragmentGeometry geometry = DecodeFragment(mesh, MeshStreams(mesh), 0);
    for (std::uint32_t v = 0; v < 3; ++v) {
        const std::uint8_t* indices = &geometry.vertices[v * geometry.layout.stride + 12];
        EXPECT_THAT(std::vector<std::uint8_t>(indices, indices + 8), testing::ElementsAre(0, 0, 0, 0, 255, 0, 0, 0));
    }
}

// Four raw positions, two triangles, one fragment; its record and bit stream are then spoiled.
struct Spoilable {
    Block block;
    std::uint32_t record, fragment;

    Spoilable() : block(Make())
    {
        record = block.Record();
        // The word at byte 64 of the mesh record is the offset of the first fragment record,
        // counted from the mesh record. Both members are made relative to the block so that they
        // can be passed to the Put and Get helpers.
        std::uint32_t first;
        std::memcpy(&first, &block.bytes[record + 64], 4);
        fragment = record + first;
    }
    static std::vector<std::uint8_t> Make()
    {
        tools::MeshInput input;
        input.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        input.indices = {0, 1, 2, 1, 3, 2};
        input.bones.resize(3);
        input.skin.resize(4);
        for (tools::MeshSkinWeight& weight : input.skin)
            weight.weights[0] = 255;
        tools::MeshOptions options;
        options.quantise = false;
        return tools::WriteMesh(input, options).record;
    }
    void Put32(std::uint32_t at, std::uint32_t value) { std::memcpy(&block.bytes[at], &value, 4); }
    void Put16(std::uint32_t at, std::uint16_t value) { std::memcpy(&block.bytes[at], &value, 2); }
    std::uint32_t Get32(std::uint32_t at) const
    {
        std::uint32_t value;
        std::memcpy(&value, &block.bytes[at], 4);
        return value;
    }
    // Opens the block and then decodes every fragment, so a fault counts whether it is found on
    // opening or on decoding. The output is sized from the fragment's own triangle count.
    std::string Error()
    {
        return ErrorOf([&] {
            const MeshRecord& mesh = block.Open();
            const MeshStreams streams(mesh);
            for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
                DecodeFragment(mesh, streams, f);
                std::vector<int> out(3 * mesh.Fragment(f).triangleCount);
                DecodeFragmentTriangles(mesh, f, out.data());
            }
        });
    }
};

TEST(MeshRecordTest, FaultsAreRefusedAtLoad)
{
    // The untouched block must decode without fault, otherwise the messages below could not be put
    // down to the bytes changed.
    EXPECT_EQ(Spoilable().Error(), "(no exception)");
    struct Case {
        std::function<void(Spoilable&)> spoil;
        std::string error;
    };
    // Offsets in a record count from that record. The word at mesh record + 8 leads to the
    // position descriptor: a 16-bit element count, a component byte, an encoding byte and the data
    // offset. The word at + 56 leads to the skin, 12 bytes a vertex, so + 12 is vertex 1's first
    // bone. In a fragment record, + 8 leads to the bone list, + 52 and + 54 hold the vertex and
    // triangle counts, and + 60 leads to the bit stream.
    const Case cases[] = {
        {[](Spoilable& s) { s.block.bytes[s.record + s.Get32(s.record + 8) + 3] = 2; },
         "Unsupported mesh buffer encoding"},
        {[](Spoilable& s) { s.Put32(s.record + s.Get32(s.record + 8) + 4, 0x100000); },
         "Mesh 0 of \"t.model\" position stream has its data outside the block"},
        {[](Spoilable& s) { s.Put32(s.record + 8, 0x100000); },
         "Mesh 0 of \"t.model\" position stream has its descriptor outside the block"},
        {[](Spoilable& s) { s.block.bytes[s.record + s.Get32(s.record + 8) + 2] = 2; },
         "Mesh 0 of \"t.model\" position stream has 2 components where 3 are needed"},
        {[](Spoilable& s) { s.Put16(s.record + s.Get32(s.record + 8), 2); },
         "Mesh 0 of \"t.model\" fragment 0 vertex 2 names position 2 of 2"},
        {[](Spoilable& s) { s.Put16(s.fragment + s.Get32(s.fragment + 8), 3); },
         "Mesh 0 of \"t.model\" fragment 0 lists bone 3 of the mesh's 3"},
        {[](Spoilable& s) { s.Put16(s.record + s.Get32(s.record + 56) + 12, 7); },
         "Mesh 0 of \"t.model\" fragment 0 vertex 1 is weighted to bone 7 of 3"},
        {[](Spoilable& s) { s.Put32(s.fragment + 60, 0x100000); },
         "Mesh 0 of \"t.model\" fragment 0 has its bit stream outside the block"},
        {[](Spoilable& s) { s.Put16(s.fragment + 54, 0x7FFF); },
         "Mesh 0 of \"t.model\" fragment 0 has its bit stream reach past the block"},
        {[](Spoilable& s) { s.Put32(s.record + 64, 0x100000); },
         "Mesh 0 of \"t.model\" has 1 fragment records outside the block"},
        {[](Spoilable& s) { s.Put32(s.fragment + 8, 0x100000); },
         "Mesh 0 of \"t.model\" fragment 0 has its bone list outside the block"},
        {[](Spoilable& s) { s.block.bytes[s.fragment] = 1; },
         "Mesh 0 of \"t.model\" fragment 0 has normals but its mesh has no normal stream"},
        {[](Spoilable& s) { s.Put16(s.fragment + 54, 0); },
         "Mesh 0 of \"t.model\" fragment 0 has 4 vertices and 0 triangles; it needs at least one of each"},
        // Three vertices keep 2-bit indices, and the index fields then begin one vertex field
        // early: the first reads vertex 3's field.
        {[](Spoilable& s) { s.Put16(s.fragment + 52, 3); },
         "Mesh 0 of \"t.model\" fragment 0 index 0 names vertex 3 of 3"},
        // Bases and widths of both attributes 0: vertices that not a bit backs (as many as one
        // triangle's 9-bit indices leave room for in the stream).
        {[](Spoilable& s) {
             // The stream starts with three bytes for each attribute, here position and skin, so
             // six bytes clear both. The highest of 257 vertex numbers is 256, which needs nine
             // bits, so the one triangle takes 27.
             std::fill_n(&s.block.bytes[s.fragment + s.Get32(s.fragment + 60)], 6, 0);
             s.Put16(s.fragment + 52, 257);
             s.Put16(s.fragment + 54, 1);
         },
         "Mesh 0 of \"t.model\" fragment 0 gives each of its 257 vertices 0 bits for 2 attributes"},
        {[](Spoilable& s) { s.Put16(s.fragment + 52, 1); },
         "Mesh 0 of \"t.model\" fragment 0 repeats one triangle on its one vertex 2 times"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh block, so one change cannot hide or cause the next case's fault.
        Spoilable spoilable;
        c.spoil(spoilable);
        EXPECT_EQ(spoilable.Error(), c.error);
    }
}

TEST(MeshRecordTest, FragmentsSharingABitStreamMustFitInTheBlockTogether)
{
    // A fragment of one triangle, then one of a strip over 3000 vertices; the first record is
    // then made a copy of the second, its stream offset moved to reach the same stream.
    tools::MeshInput input;
    for (int v = 0; v < 3000; ++v)
        input.positions.push_back({float(v % 50), float(v / 50), float(v % 7)});
    input.indices = {0, 1, 2};
    input.triangleGroups = {0};
    // The loop adds 2998 triangles. Numbers up to 2999 need 12 bits, so their indices alone take
    // 2998 * 36 = 107928 bits, or 13491 bytes, and sharing the stream counts that twice.
    for (std::uint32_t t = 0; t + 2 < 3000; ++t) {
        input.indices.insert(input.indices.end(), {t, t + 1, t + 2});
        input.triangleGroups.push_back(1);
    }
    tools::MeshOptions coarse;  // whole units: a small position stream beside the fragment's
    coarse.precision = 1;
    Block block(tools::WriteMesh(input, coarse).record);
    ASSERT_EQ(block.Open().FragmentCount(), 2u);
    ASSERT_EQ(block.mesh.Fragment(1).vertexCount, 3000u);
    std::uint32_t first, stream;
    std::memcpy(&first, &block.bytes[block.Record() + 64], 4);
    const std::uint32_t fragment = block.Record() + first;
    // Fragment records are 64 bytes and lie one after another. The stream offset counts from its
    // own record, so the copy, 64 bytes earlier, needs 64 more to reach the same stream.
    std::memcpy(&block.bytes[fragment], &block.bytes[fragment + 64], 64);
    std::memcpy(&stream, &block.bytes[fragment + 60], 4);
    stream += 64;
    std::memcpy(&block.bytes[fragment + 60], &stream, 4);
    // Either stream fits in the block by itself, so only the total can give this fault, and
    // opening reports it before anything is decoded. The sizes are matched as digits because they
    // depend on the writer.
    EXPECT_THAT(ErrorOf([&] { block.Open(); }),
                testing::MatchesRegex("Mesh 0 of \"t.model\" has fragment bit streams of [0-9]+ bytes in all, "
                                      "more than the block's [0-9]+"));
}

}  // namespace
}  // namespace Ostrel
