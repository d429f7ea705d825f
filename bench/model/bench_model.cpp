// Decoding the meshes of a large model (four meshes of 60,000 quantised vertices with normals,
// texture coordinates and colours) the way the engine builds them: open and check each mesh
// record, decode its streams, and decode every fragment's bit stream into vertices and
// indices. The reference is a plain loop that unpacks the same fields with the same widths
// into the same vertices, with everything it needs worked out beforehand and nothing checked.
// Both run alternately in every iteration and are timed in the thread's processor time;
// "ratio" is the engine's time over the reference's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Gfx/MeshData/FragmentDecoder.h"
#include "Gfx/MeshData/MeshRecord.h"
#include "Gfx/Resource/ResourceFile.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "thread_clock.h"

namespace {

using namespace Ostrel;

using Clock = bench::ThreadClock;

constexpr int kMeshes = 4;
// The stream descriptor holds its element count in 16 bits, so a mesh with one element per grid
// point has to stay within 65,535: a side of 255 gives 65,025 and fits, a side of 256 gives 65,536
// and doesn't.
constexpr int kSide = 245;  // 245 x 245 = 60,025 vertices per mesh

// Builds a square height field whose heights repeat with period 97, shifted by the seed so that
// the meshes differ. With seed 0, the point x = 1, y = 1 gives h = 20/97, about 0.206, and so a
// height of about 1.65.
tools::MeshInput Terrain(int seed)
{
    tools::MeshInput mesh;
    mesh.texCoords.resize(1);
    mesh.colours.resize(1);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float h = float((x * 7 + y * 13 + seed) % 97) / 97.0f;
            mesh.positions.push_back({float(x), h * 8, float(y)});
            mesh.normals.push_back({h - 0.5f, 0.8f, 0.5f - h});
            mesh.texCoords[0].push_back({float(x) / kSide, float(y) / kSide});
            mesh.colours[0].push_back({h, 1 - h, 0.5f, 1});
        }
    }
    // Stops one short of the last row and column because each cell reaches to the next ones: 244 x
    // 244 cells, 119,072 triangles.
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            const std::uint32_t a = std::uint32_t(y * kSide + x);
            // Two triangles share the diagonal from a + 1 to a + kSide and wind the same way. Cell
            // 0 gives 0, 245, 1 and 1, 245, 246.
            for (std::uint32_t corner : {a, a + kSide, a + 1, a + 1, a + kSide, a + kSide + 1})
                mesh.indices.push_back(corner);
        }
    }
    return mesh;
}

std::vector<std::uint8_t> LargeModel()
{
    tools::ResourceWriter writer;
    writer.AddMaterial(std::vector<std::uint8_t>(40, 0));
    for (int m = 0; m < kMeshes; ++m) {
        const tools::MeshRecordBytes mesh = tools::WriteMesh(Terrain(m));
        // Gives one entry per fragment group, each 0, for the single material added above.
        writer.AddModel("terrain", -1, writer.AddMesh(mesh.record),
                        std::vector<std::uint32_t>(mesh.fragmentGroups.size(), 0));
    }
    return writer.Write();
}

// The plain reader: the same bit order, two bytes at a time, on data padded by a byte.
inline std::uint32_t PlainBits(const std::uint8_t* data, std::size_t bit, unsigned count)
{
    // Bits are taken from the low end of each byte, but whole groups of eight are joined with the
    // earliest on top, and the leftover bits go in at the bottom. Reading 12 bits from bit 4 of A0
    // 5C gives CA, then 5: the result is CA5. A count of 0 returns 0 without reading. The byte
    // after the current one is read even when it isn't needed, which is why the copies carry a
    // padding byte.
    std::uint32_t value = 0;
    for (; count >= 8; count -= 8, bit += 8) {
        const unsigned two = data[bit >> 3] | unsigned(data[(bit >> 3) + 1]) << 8;
        value = (value << 8) | ((two >> (bit & 7)) & 0xFF);
    }
    if (count != 0) {
        const unsigned two = data[bit >> 3] | unsigned(data[(bit >> 3) + 1]) << 8;
        value = (value << count) | ((two >> (bit & 7)) & ((1u << count) - 1));
    }
    return value;
}

// One quantised stream, as the reference unpacks it.
struct PlainStream {
    std::vector<std::uint8_t> data;  // padded copy
    unsigned components, count;
    float bias[4], scale[4], step[4];
    unsigned width[4];
    bool bytes;  // colours: clamped bytes
};

struct PlainFragment {
    std::vector<std::uint8_t> bits;  // padded copy
    unsigned vertices, triangles, stride;
    std::uint32_t base[4];
    unsigned width[4];
    unsigned offset[4];
};

struct PlainMesh {
    PlainStream streams[4];  // positions, normals, texture coordinates, colours
    std::vector<PlainFragment> fragments;
};

// Reads a descriptor (16-bit count, component byte, 32-bit offset counted from the descriptor
// itself) and the header at that offset: a bias and a scale float per component, then a 5-bit
// width per component. That makes 69 bits per component, with the packed elements straight after.
// At most four components fit the arrays.
PlainStream MakeStream(const std::uint8_t* descriptor, bool bytes)
{
    PlainStream s;
    std::uint16_t count;
    std::memcpy(&count, descriptor, 2);
    s.count = count;
    s.components = descriptor[2];
    std::uint32_t offset;
    std::memcpy(&offset, descriptor + 4, 4);
    const std::uint8_t* data = descriptor + offset;
    unsigned bits = 69 * s.components;
    for (unsigned j = 0; j < s.components; ++j) {
        std::memcpy(&s.bias[j], data + 8 * j, 4);
        std::memcpy(&s.scale[j], data + 8 * j + 4, 4);
        s.width[j] = PlainBits(data, 64 * s.components + 5 * j, 5);
        // Turns a signed value of this width into a fraction from -1 to just under 1: width 10
        // gives 1/512, so -512 becomes -1. Width 0 means a constant component, and testing for it
        // avoids a shift by -1.
        s.step[j] = s.width[j] == 0 ? 0.0f : 1.0f / float(1u << (s.width[j] - 1));
        bits += s.width[j] * s.count;
    }
    s.data.assign(data, data + (bits + 7) / 8);
    s.data.push_back(0);
    s.bytes = bytes;
    return s;
}

// Works out ahead of the timing what DecodePlain needs. It finds the streams through offsets in
// the mesh record, counted from the record's start, and takes the fragments from the opened
// record.
PlainMesh MakePlain(const ResourceFile& block, std::uint32_t index)
{
    const MeshRecord record = MeshRecord::Open(block, index);
    const std::uint8_t* fields = block.Base() + block.MeshRecord(index);
    auto descriptor = [&](std::uint32_t field) {
        std::uint32_t offset;
        std::memcpy(&offset, fields + field, 4);
        return fields + offset;
    };
    PlainMesh mesh;
    mesh.streams[0] = MakeStream(descriptor(8), false);
    mesh.streams[1] = MakeStream(descriptor(12), false);
    mesh.streams[2] = MakeStream(descriptor(20), false);
    mesh.streams[3] = MakeStream(descriptor(36), true);
    for (std::uint32_t f = 0; f < record.FragmentCount(); ++f) {
        const MeshFragment& source = record.Fragment(f);
        PlainFragment fragment;
        fragment.vertices = source.vertexCount;
        fragment.triangles = source.triangleCount;
        // The engine's own stride is used because the finished vertices are later compared byte
        // for byte, including any bytes that no attribute fills.
        fragment.stride = MakeVertexLayout(source).stride;
        // Positions and normals take three floats each and texture coordinates two, which puts
        // colours at byte 32.
        const unsigned offsets[4] = {0, 12, 24, 32};
        unsigned vertexBits = 0;
        for (int a = 0; a < 4; ++a) {
            // Each attribute has a 21-bit header, a 16-bit base element and a 5-bit width, so the
            // four headers take the 84 bits that precede the vertex data.
            fragment.base[a] = PlainBits(source.bits, 21 * a, 16);
            fragment.width[a] = PlainBits(source.bits, 21 * a + 16, 5);
            fragment.offset[a] = offsets[a];
            vertexBits += fragment.width[a];
        }
        unsigned indexBits = 0;
        // Counts the bits needed for the largest index: 100 vertices give 99, which needs 7 bits.
        // A single vertex needs none.
        for (unsigned v = fragment.vertices - 1; v != 0; v >>= 1)
            ++indexBits;
        const std::size_t bits = 84 + std::size_t(vertexBits) * fragment.vertices + 3 * fragment.triangles * indexBits;
        fragment.bits.assign(source.bits, source.bits + (bits + 7) / 8);
        fragment.bits.push_back(0);
        mesh.fragments.push_back(std::move(fragment));
    }
    return mesh;
}

// One entry per fragment, in mesh and then fragment order. Both decoders must append in that same
// order for the comparison to match.
struct Output {
    std::vector<std::vector<std::uint8_t>> vertices;
    std::vector<std::vector<std::uint16_t>> indices;
};

// Unpacks the four streams in full first, then lets each fragment pick elements from them by
// number, so vertices in different fragments can share an element without decoding it again.
void DecodePlain(const PlainMesh& mesh, Output& out)
{
    std::vector<std::uint8_t> decoded[4];
    unsigned elementSize[4];
    for (int s = 0; s < 4; ++s) {
        const PlainStream& stream = mesh.streams[s];
        elementSize[s] = stream.bytes ? stream.components : stream.components * 4;
        decoded[s].resize(std::size_t(stream.count) * elementSize[s]);
        float* floats = reinterpret_cast<float*>(decoded[s].data());
        std::size_t bit = 69 * stream.components;
        for (unsigned e = 0, i = 0; e < stream.count; ++e) {
            for (unsigned j = 0; j < stream.components; ++j, ++i) {
                float value = stream.bias[j];
                if (const unsigned w = stream.width[j]; w != 0) {
                    // Moves the value's top bit to bit 31 and shifts back arithmetically to extend
                    // the sign: with width 10, 3FF becomes -1. Width 0 is kept out because it
                    // would shift by 32.
                    const std::int32_t v = std::int32_t(PlainBits(stream.data.data(), bit, w) << (32 - w)) >> (32 - w);
                    // The order of these operations affects rounding, and the results are compared
                    // bit for bit with the engine's.
                    value = float(v) * stream.step[j] * stream.scale[j] + stream.bias[j];
                    bit += w;
                }
                // Clamps to 0 to 1 and then truncates rather than rounds: 0.5 gives 127. A NaN
                // fails both tests and becomes 0.
                if (stream.bytes)
                    decoded[s][i] = std::uint8_t((value > 1.0f ? 1.0f : value > 0.0f ? value : 0.0f) * 255.0f);
                else
                    floats[i] = value;
            }
        }
    }
    for (const PlainFragment& fragment : mesh.fragments) {
        std::vector<std::uint8_t> vertices(std::size_t(fragment.stride) * fragment.vertices, 0);
        std::size_t bit = 84;
        for (unsigned v = 0; v < fragment.vertices; ++v) {
            std::uint8_t* vertex = &vertices[std::size_t(v) * fragment.stride];
            for (int a = 0; a < 4; ++a) {
                // The stored bits are an offset from the fragment's base: base 1000 with bits 37
                // picks element 1037. With width 0 every vertex uses the base element.
                const std::uint32_t element =
                    fragment.base[a] + PlainBits(fragment.bits.data(), bit, fragment.width[a]);
                bit += fragment.width[a];
                std::memcpy(vertex + fragment.offset[a], &decoded[a][std::size_t(element) * elementSize[a]],
                            elementSize[a]);
            }
        }
        // The indices follow the last vertex directly, so the bit position carries on from the
        // loop above.
        unsigned width = 0;
        for (unsigned v = fragment.vertices - 1; v != 0; v >>= 1)
            ++width;
        std::vector<std::uint16_t> indices(3 * fragment.triangles);
        for (std::uint16_t& index : indices) {
            index = std::uint16_t(PlainBits(fragment.bits.data(), bit, width));
            bit += width;
        }
        out.vertices.push_back(std::move(vertices));
        out.indices.push_back(std::move(indices));
    }
}

// Opening the record and decoding the streams happen in here, once per mesh, so their cost is part
// of the engine's measured time.
void DecodeEngine(const ResourceFile& block, std::uint32_t index, Output& out)
{
    const MeshRecord mesh = MeshRecord::Open(block, index);
    const MeshStreams streams(mesh);
    for (std::uint32_t f = 0; f < mesh.FragmentCount(); ++f) {
        FragmentGeometry geometry = DecodeFragment(mesh, streams, f);
        out.vertices.push_back(std::move(geometry.vertices));
        out.indices.push_back(std::move(geometry.indices));
    }
}

void DecodeLargeModelAgainstPlainLoop(benchmark::State& state)
{
    const std::vector<std::uint8_t> file = LargeModel();
    const ResourceFile block = ResourceFile::Open(file.data(), file.size(), 0, "large.model");
    std::vector<PlainMesh> plain;
    std::uint32_t vertices = 0;
    for (std::uint32_t m = 0; m < block.MeshCount(); ++m) {
        plain.push_back(MakePlain(block, m));
        vertices += MeshRecord::Open(block, m).Positions().ElementCount();
    }
    {
        // Both sides must agree before anything is timed, or the ratio would compare different
        // work. The results are freed at the end of this scope.
        Output engine, reference;
        for (std::uint32_t m = 0; m < block.MeshCount(); ++m) {
            DecodeEngine(block, m, engine);
            DecodePlain(plain[m], reference);
        }
        if (engine.vertices != reference.vertices || engine.indices != reference.indices) {
            state.SkipWithError("the engine and the plain loop decode different vertices");
            return;
        }
    }
    Clock::duration engineTime{}, referenceTime{};
    for (auto _ : state) {
        // Fresh outputs make both sides pay for their allocations in every iteration. They are
        // destroyed after the last clock reading, so freeing them isn't timed.
        Output engine, reference;
        const auto t0 = Clock::now();
        for (std::uint32_t m = 0; m < block.MeshCount(); ++m)
            DecodeEngine(block, m, engine);
        const auto t1 = Clock::now();
        for (const PlainMesh& mesh : plain)
            DecodePlain(mesh, reference);
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        referenceTime += t2 - t1;
        benchmark::DoNotOptimize(engine.vertices.data());
        benchmark::DoNotOptimize(reference.vertices.data());
        // Only the engine's share is reported as the iteration's time, so the benchmark's own time
        // and its items per second leave the reference out.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double engineSeconds = std::chrono::duration<double>(engineTime).count();
    const double referenceSeconds = std::chrono::duration<double>(referenceTime).count();
    // A ratio of the summed times, not a mean of per-iteration ratios: 30 ms against 20 ms gives
    // 1.5.
    state.counters["ratio"] = engineSeconds / referenceSeconds;
    state.counters["engine_ms"] = engineSeconds * 1e3 / double(state.iterations());
    state.counters["plain_ms"] = referenceSeconds * 1e3 / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * vertices);
    state.SetLabel(std::to_string(vertices) + " vertices in " + std::to_string(block.MeshCount()) + " meshes");
}
// Manual time makes the library use the value passed to SetIterationTime, which the loop therefore
// has to set in every iteration.
BENCHMARK(DecodeLargeModelAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
