/*
 * Turns vertex arrays into one mesh record. The input is validated first, because the later steps
 * index arrays and narrow counts without further checks. Triangles are then partitioned into
 * fragments, the fixed record and stream descriptors are laid down with reserved fields, and the
 * attribute streams, bones and skin weights follow, each patching the field that points to it.
 * Fragment records come last, followed by their own data, which refers to vertices by their number
 * in the shared streams. Bit-packed parts are built in a separate bit writer and appended as whole
 * bytes.
 */
#include "model/MeshWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "bytes/ByteWriter.h"
#include "model/BitWriter.h"

namespace tools {
namespace {

constexpr unsigned kMaxWidth = 24;
constexpr std::size_t kMaxFragmentTriangles = 0xFFFF;

// Returns the smallest field width whose evenly spaced levels are no further apart than the
// precision, up to the cap. A range of 1 at 1/4096 needs 4097 levels, hence 13 bits, as 12 give
// only 4096. Width 0 means that the component is constant.
unsigned WidthFor(double range, const MeshOptions& options)
{
    if (range <= 0)
        return 0;
    const double levels = range / double(options.precision) + 1.0;
    // Written as a negation so that an infinite or NaN level count, as from a zero precision, also
    // takes the cap. At the cap the step may exceed the precision: a range of 8192 at 1/4096 gets
    // 24 bits and a step of about 1/2048.
    if (!(levels < std::ldexp(1.0, int(kMaxWidth))))
        return kMaxWidth;
    // A tiny range can round to exactly one level, whose logarithm is 0; the lower bound of 1
    // keeps such a component from being treated as constant.
    return std::clamp(unsigned(std::ceil(std::log2(levels))), 1u, kMaxWidth);
}

// A stream of count elements of `components` floats, element after element.
void WriteStream(ByteWriter& out, std::size_t descriptor, const std::vector<float>& values, unsigned components,
                 const MeshOptions& options)
{
    const std::size_t count = components == 0 ? 0 : values.size() / components;
    out.Align(4);
    out.Patch16(descriptor, std::uint16_t(count));
    out.Patch8(descriptor + 2, std::uint8_t(components));
    out.Patch8(descriptor + 3, options.quantise ? 1 : 0);
    // The data offset counts from the descriptor itself, not from the start of the record.
    out.Patch32(descriptor + 4, std::uint32_t(out.Size() - descriptor));
    if (!options.quantise) {
        for (float value : values)
            out.F32(value);
        return;
    }
    std::vector<float> bias(components), scale(components);
    std::vector<unsigned> width(components);
    for (unsigned j = 0; j < components; ++j) {
        float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        for (std::size_t e = 0; e < count; ++e) {
            low = std::min(low, values[e * components + j]);
            high = std::max(high, values[e * components + j]);
        }
        // Without elements the limits still hold their starting extremes, so they are replaced by
        // zeros to give width 0.
        if (count == 0)
            low = high = 0;
        width[j] = WidthFor(double(high) - double(low), options);
        // A constant component is carried by its bias alone: scale stays 0 and no field is written
        // per element, so the value is kept exactly.
        if (width[j] == 0) {
            bias[j] = low;
            continue;
        }
        // Field -h decodes to low and h - 1 to high.
        const double h = std::ldexp(1.0, int(width[j]) - 1);
        // A field decodes as bias + field * scale / h, and the signed range has one more negative
        // value than positive ones. For low 0, high 1 and width 13, h is 4096 and both scale and
        // bias are 4096/8191; field -4096 then gives 0 and field 4095 gives 1.
        scale[j] = float((double(high) - double(low)) * h / (2 * h - 1));
        bias[j] = float(double(low) + double(scale[j]));
    }
    BitWriter bits;
    for (unsigned j = 0; j < components; ++j) {
        std::uint32_t b, s;
        std::memcpy(&b, &bias[j], 4);
        std::memcpy(&s, &scale[j], 4);
        // The floats are little-endian bytes; the bit writer takes whole bytes most significant first.
        for (std::uint32_t word : {b, s})
            for (int k = 0; k < 4; ++k)
                bits.Write((word >> (8 * k)) & 0xFF, 8);
    }
    // Five bits are enough for the cap of 24. The element fields follow without padding, so with
    // three components they start 15 bits after the bias and scale values.
    for (unsigned j = 0; j < components; ++j)
        bits.Write(width[j], 5);
    for (std::size_t e = 0; e < count; ++e) {
        for (unsigned j = 0; j < components; ++j) {
            if (width[j] == 0)
                continue;
            const double h = std::ldexp(1.0, int(width[j]) - 1);
            // Uses the bias and scale as rounded to float, since those are what the stream stores.
            // That rounding can push an end value just past the field's range, so the clamp below
            // is needed to stop it wrapping to the opposite sign.
            const double field = std::round((double(values[e * components + j]) - bias[j]) / scale[j] * h);
            bits.WriteSigned(std::int32_t(std::clamp(field, -h, h - 1)), width[j]);
        }
    }
    out.Bytes(bits.Bytes().data(), bits.Bytes().size());
}

// Checks one attribute and lays it out as consecutive floats for WriteStream. The length test
// matters because every stream is indexed by the same vertex numbers; the finite test keeps NaN
// and infinity out of the range and rounding arithmetic.
template <std::size_t N>
std::vector<float> Flatten(const std::vector<std::array<float, N>>& elements, std::size_t expected, const char* what)
{
    if (elements.size() != expected)
        throw std::invalid_argument(std::string("mesh ") + what + " must have one entry per position");
    std::vector<float> values;
    values.reserve(elements.size() * N);
    for (const auto& element : elements) {
        for (float value : element) {
            if (!std::isfinite(value))
                throw std::invalid_argument(std::string("mesh ") + what + " hold a value that is not finite");
            values.push_back(value);
        }
    }
    return values;
}

// A run of triangles from one group, with its own vertex numbering and bone palette. The ordered
// set removes duplicate bones and yields the palette in ascending order.
struct Fragment {
    std::uint32_t group = 0;
    std::vector<std::uint32_t> vertices;  // input vertex numbers, in local order
    std::vector<std::uint32_t> indices;   // local vertex numbers
    std::set<std::uint32_t> bones;
};

// Fills fragments greedily: each triangle joins the last fragment if its group matches and the
// limits hold, otherwise it opens a new one. Earlier fragments are not revisited.
std::vector<Fragment> Split(const MeshInput& input, const MeshOptions& options)
{
    const std::size_t triangles = input.indices.size() / 3;
    std::vector<std::uint32_t> order(triangles);
    for (std::size_t t = 0; t < triangles; ++t)
        order[t] = std::uint32_t(t);
    auto group = [&](std::size_t t) { return input.triangleGroups.empty() ? 0u : input.triangleGroups[t]; };
    // Groups in the order they first appear, triangles in their order within each.
    std::map<std::uint32_t, std::size_t> firstSeen;
    // emplace leaves an existing entry alone, so each group keeps its first triangle. Groups 5, 2,
    // 5 give the triangle order 0, 2, 1.
    for (std::size_t t = 0; t < triangles; ++t)
        firstSeen.emplace(group(t), t);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return firstSeen[group(a)] < firstSeen[group(b)]; });

    std::vector<Fragment> fragments;
    // Maps an input vertex to its number in the current fragment, or -1 if it is not there yet.
    std::vector<std::int64_t> local(input.positions.size(), -1);
    // Must run before a new fragment is pushed, since it reads the last one. It resets only the
    // entries that fragment used, which avoids clearing the whole map each time; a vertex shared
    // across the boundary is then listed in both fragments.
    auto close = [&] {
        for (std::uint32_t v : fragments.back().vertices)
            local[v] = -1;
    };
    auto bonesOf = [&](std::uint32_t v, std::set<std::uint32_t>& into) {
        if (input.skin.empty())
            return;
        // Influences of zero weight are left out, so unused bone slots do not take up palette
        // space.
        for (int k = 0; k < 4; ++k)
            if (input.skin[v].weights[k] != 0)
                into.insert(input.skin[v].bones[k]);
    };
    for (std::uint32_t t : order) {
        const std::uint32_t* corner = &input.indices[3 * t];
        bool fits = !fragments.empty() && fragments.back().group == group(t);
        if (fits) {
            Fragment& f = fragments.back();
            std::size_t added = 0;
            // A copy, because the triangle may be turned down and the fragment's own palette must
            // then remain unchanged.
            std::set<std::uint32_t> bones = f.bones;
            for (int k = 0; k < 3; ++k) {
                // Counts a new vertex once even if the triangle repeats it: new corners 7, 7, 9
                // add two, not three.
                if (local[corner[k]] < 0 && std::find(corner, corner + k, corner[k]) == corner + k)
                    ++added;
                bonesOf(corner[k], bones);
            }
            fits = f.vertices.size() + added <= options.maxFragmentVertices &&
                   f.indices.size() / 3 < kMaxFragmentTriangles && bones.size() <= options.maxFragmentBones;
        }
        if (!fits) {
            if (!fragments.empty())
                close();
            fragments.push_back({group(t), {}, {}, {}});
        }
        Fragment& f = fragments.back();
        for (int k = 0; k < 3; ++k) {
            if (local[corner[k]] < 0) {
                local[corner[k]] = std::int64_t(f.vertices.size());
                f.vertices.push_back(corner[k]);
            }
            f.indices.push_back(std::uint32_t(local[corner[k]]));
            bonesOf(corner[k], f.bones);
        }
        // Reached with too many bones only when a single triangle exceeds the limit in a fresh
        // fragment, where no further splitting could help.
        if (f.bones.size() > options.maxFragmentBones)
            throw std::invalid_argument("a triangle of the mesh is weighted to more bones than a fragment may use");
    }
    return fragments;
}

// Appends 28 bytes: the low corner, the high corner and a radius. The radius is the distance from
// the box centre to the farthest listed vertex. An empty list gives seven zeros.
void WriteBox(ByteWriter& out, const MeshInput& input, const std::vector<std::uint32_t>& vertices)
{
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const float value = input.positions[vertices[i]][c];
            low[c] = i == 0 ? value : std::min(low[c], value);
            high[c] = i == 0 ? value : std::max(high[c], value);
        }
    }
    double radius = 0;
    for (std::uint32_t v : vertices) {
        double d = 0;
        for (int c = 0; c < 3; ++c) {
            const double x = double(input.positions[v][c]) - (double(low[c]) + double(high[c])) / 2;
            d += x * x;
        }
        radius = std::max(radius, std::sqrt(d));
    }
    for (float value : low)
        out.F32(value);
    for (float value : high)
        out.F32(value);
    out.F32(float(radius));
}

}  // namespace

// Gives the spacing between neighbouring levels: for a span of 1 at 1/4096 the width is 13 and the
// result 1/8191. It shares WidthFor with the stream writer, so the two stay in step.
float QuantisationStep(float low, float high, const MeshOptions& options)
{
    const unsigned width = WidthFor(double(high) - double(low), options);
    return width == 0 ? 0.0f : float((double(high) - double(low)) / (std::ldexp(1.0, int(width)) - 1));
}

MeshRecordBytes WriteMesh(const MeshInput& input, const MeshOptions& options)
{
    const std::size_t count = input.positions.size();
    if (count > 0xFFFF)
        throw std::length_error("a mesh holds at most 65535 vertices");
    if (input.indices.size() % 3 != 0)
        throw std::invalid_argument("mesh indices must come in threes");
    if (!input.triangleGroups.empty() && input.triangleGroups.size() != input.indices.size() / 3)
        throw std::invalid_argument("mesh triangle groups must have one entry per triangle");
    if (input.bones.size() > 0xFFFF)
        throw std::length_error("a mesh holds at most 65535 bones");
    if (input.texCoords.size() > 255 || input.tangents.size() > 255 || input.colours.size() > 255)
        throw std::length_error("a mesh holds at most 255 sets of each kind");
    // These bounds match the fragment record, which stores its vertex count in 16 bits and its
    // bone count in 8.
    if (options.maxFragmentVertices == 0 || options.maxFragmentVertices > 0xFFFF || options.maxFragmentBones > 255)
        throw std::invalid_argument("fragment limits out of range");
    // Has to precede Split, which uses these numbers to index its vertex map and the skin weights.
    for (std::uint32_t index : input.indices)
        if (index >= count)
            throw std::invalid_argument("a mesh index names a vertex past the positions");
    if (!input.skin.empty()) {
        if (input.skin.size() != count)
            throw std::invalid_argument("mesh skin weights must have one entry per position");
        for (const MeshSkinWeight& weight : input.skin)
            for (std::uint16_t bone : weight.bones)
                if (bone >= input.bones.size())
                    throw std::invalid_argument("a skin weight names a bone past the mesh's bones");
    }
    const bool normals = !input.normals.empty();
    const bool skinned = !input.skin.empty();
    const std::vector<Fragment> fragments = Split(input, options);

    ByteWriter out;
    out.Zeros(8);
    const std::size_t positionField = out.Reserve32();
    const std::size_t normalField = out.Reserve32();
    out.U8(std::uint8_t(input.texCoords.size()));
    out.U8(std::uint8_t(input.tangents.size()));
    out.U8(std::uint8_t(input.colours.size()));
    out.U8(0);
    const std::size_t texCoordField = out.Reserve32();
    out.U32(0);
    const std::size_t tangentField = out.Reserve32();
    out.U32(0);
    const std::size_t colourField = out.Reserve32();
    out.U32(0);
    out.U16(std::uint16_t(input.bones.size()));
    out.U16(0);
    const std::size_t boneField = out.Reserve32();
    out.U32(0);
    const std::size_t skinField = out.Reserve32();
    out.U32(std::uint32_t(fragments.size()));
    const std::size_t fragmentField = out.Reserve32();
    std::vector<std::uint32_t> all(count);
    for (std::size_t v = 0; v < count; ++v)
        all[v] = std::uint32_t(v);
    // The box fills the last 28 bytes of the 96-byte fixed record; the descriptors begin after it.
    WriteBox(out, input, all);

    // Descriptors: positions, normals, then each kind's consecutive sets.
    auto descriptors = [&](std::size_t field, std::size_t n) {
        std::vector<std::size_t> at;
        if (n == 0)
            return at;
        // A kind with no sets returns before this, leaving its reserved field unpatched. The
        // descriptors of one kind are written together because the record has a single field for
        // all of them.
        out.PatchHere32(field);
        for (std::size_t i = 0; i < n; ++i) {
            at.push_back(out.Size());
            out.Zeros(8);
        }
        return at;
    };
    const std::size_t positionDescriptor = descriptors(positionField, 1)[0];
    const std::vector<std::size_t> normalDescriptor = descriptors(normalField, normals ? 1 : 0);
    const std::vector<std::size_t> texCoordDescriptors = descriptors(texCoordField, input.texCoords.size());
    const std::vector<std::size_t> tangentDescriptors = descriptors(tangentField, input.tangents.size());
    const std::vector<std::size_t> colourDescriptors = descriptors(colourField, input.colours.size());

    WriteStream(out, positionDescriptor, Flatten(input.positions, count, "positions"), 3, options);
    if (normals)
        WriteStream(out, normalDescriptor[0], Flatten(input.normals, count, "normals"), 3, options);
    for (std::size_t i = 0; i < input.texCoords.size(); ++i)
        WriteStream(out, texCoordDescriptors[i], Flatten(input.texCoords[i], count, "texture coordinates"), 2, options);
    for (std::size_t i = 0; i < input.tangents.size(); ++i)
        WriteStream(out, tangentDescriptors[i], Flatten(input.tangents[i], count, "tangents"), 4, options);
    for (std::size_t i = 0; i < input.colours.size(); ++i)
        WriteStream(out, colourDescriptors[i], Flatten(input.colours[i], count, "colours"), 4, options);

    // A quantised stream can end on any byte, so alignment is restored before the 32-bit bone
    // entries.
    out.Align(4);
    if (!input.bones.empty()) {
        out.PatchHere32(boneField);
        for (const MeshBone& bone : input.bones) {
            out.U32(0);
            out.U32(bone.nameId);
            for (float value : bone.inverseBind)
                out.F32(value);
        }
    }
    if (skinned) {
        out.PatchHere32(skinField);
        for (const MeshSkinWeight& weight : input.skin) {
            for (std::uint16_t bone : weight.bones)
                out.U16(bone);
            for (std::uint8_t w : weight.weights)
                out.U8(w);
        }
    }

    MeshRecordBytes result;
    std::vector<std::size_t> records;
    if (!fragments.empty())
        out.PatchHere32(fragmentField);
    // All 64-byte records are placed before any fragment data, so that they form one array behind
    // the single fragment field. The loop below returns to fill them in.
    for (const Fragment& fragment : fragments) {
        records.push_back(out.Size());
        out.Zeros(64);
        result.fragmentGroups.push_back(fragment.group);
    }
    // Positions count as one attribute, and normals and skin weights add one each when present.
    // The fragment's bit stream repeats its base, width and vertex fields this many times.
    const std::uint32_t attributes =
        1 + normals + skinned + std::uint32_t(input.texCoords.size() + input.tangents.size() + input.colours.size());
    for (std::size_t f = 0; f < fragments.size(); ++f) {
        const Fragment& fragment = fragments[f];
        const std::size_t at = records[f];
        // Offsets inside a fragment record are relative to that record's own start.
        auto here = [&] { return std::uint32_t(out.Size() - at); };
        out.Patch8(at, normals ? 1 : 0);
        out.Patch8(at + 1, std::uint8_t(input.texCoords.size()));
        out.Patch8(at + 2, std::uint8_t(input.tangents.size()));
        out.Patch8(at + 3, std::uint8_t(input.colours.size()));
        const std::size_t sets[3] = {input.texCoords.size(), input.tangents.size(), input.colours.size()};
        for (int kind = 0; kind < 3; ++kind) {
            if (sets[kind] == 0)
                continue;
            out.Patch32(at + 40 + 4 * kind, here());
            // Lists every set of the kind by number, so each fragment uses all the mesh's sets.
            for (std::size_t i = 0; i < sets[kind]; ++i)
                out.U8(std::uint8_t(i));
        }
        // The set numbers are single bytes and may leave an odd offset, while the palette holds
        // 16-bit entries.
        out.Align(2);
        if (skinned) {
            out.Patch8(at + 4, std::uint8_t(fragment.bones.size()));
            out.Patch32(at + 8, here());
            for (std::uint32_t bone : fragment.bones)
                out.U16(std::uint16_t(bone));
        }
        // WriteBox can only append, so the box is built in a scratch writer and copied into bytes
        // 12 to 39 of the record already placed.
        ByteWriter box;
        WriteBox(box, input, fragment.vertices);
        for (std::size_t i = 0; i < box.Size(); ++i)
            out.Patch8(at + 12 + i, box.Data()[i]);
        out.Patch16(at + 52, std::uint16_t(fragment.vertices.size()));
        out.Patch16(at + 54, std::uint16_t(fragment.indices.size() / 3));

        // A fragment is created together with its first triangle, so the vertex list is not empty
        // here. Numbers are stored relative to the lowest: vertices 100 to 131 give base 100 and
        // width 5.
        const std::uint32_t base = *std::min_element(fragment.vertices.begin(), fragment.vertices.end());
        const std::uint32_t top = *std::max_element(fragment.vertices.begin(), fragment.vertices.end());
        const unsigned width = BitLength(top - base);
        BitWriter bits;
        // The headers of all attributes come first, 21 bits each, then the fields vertex by
        // vertex. Every attribute gets the same numbers because the streams share one vertex
        // order.
        for (std::uint32_t a = 0; a < attributes; ++a) {
            bits.Write(base, 16);
            bits.Write(width, 5);
        }
        for (std::uint32_t v : fragment.vertices)
            for (std::uint32_t a = 0; a < attributes; ++a)
                bits.Write(v - base, width);
        // Sized for the highest local number: three vertices need 2 bits. A fragment with a single
        // vertex gets width 0, and its indices take no space.
        const unsigned indexWidth = BitLength(std::uint32_t(fragment.vertices.size() - 1));
        for (std::uint32_t index : fragment.indices)
            bits.Write(index, indexWidth);
        out.Patch32(at + 60, here());
        out.Bytes(bits.Bytes().data(), bits.Bytes().size());
        out.Align(4);
    }
    result.record = out.Take();
    return result;
}

}  // namespace tools
