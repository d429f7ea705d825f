/*
 * Draws particles as textured quads from one shared vertex buffer. AcceptParticles takes a pool,
 * picks its baked curves, gives each visible emitter record a contiguous range of quads and has
 * BuildQuads fill it; DrawRecord later uploads and draws one record's range. The definition's raw
 * bytes are kept whole and ReadSettings decodes them into the settings the other methods use.
 * Quads are turned to the view that the latest DrawRecord stored, so building depends on that
 * earlier call. m_quadsUsed marks how much of the buffer is taken, and further pools append after
 * it.
 */
#include "ParticleSystem/QuadRenderer/qpParticleRendererQuad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <xmmintrin.h>

#include "Gx/RenderTarget/RenderTarget.h"
#include "ParticleSystem/Manager/qpParticleManager.h"
#include "ParticleSystem/Module/PropertyValueLayout.h"
#include "ParticleSystem/QuadRenderer/BakePropertyBlock.h"
#include "ParticleSystem/Rotation/qpRotation.h"
#include "Win/Hash/Random.h"
#include "Win/Math/Lanes.h"
#include "Win/Math/Quaternion.h"
#include "Win/Math/Select.h"

namespace Ostrel {

namespace {

using Vec3 = Matrix<1, 3, float>;

// Particles whose quads are built together.
constexpr int kBlock = 64;

// A colour byte as the fraction b / 255.
const std::array<float, 256>& ByteFractions()
{
    static const std::array<float, 256> fractions = [] {
        std::array<float, 256> values{};
        for (int b = 0; b < 256; ++b)
            values[b] = static_cast<float>(b) / 255.0f;
        return values;
    }();
    return fractions;
}

// How a quad's atlas cell follows its age.
struct AtlasClock {
    std::uint8_t mode, rate;
    std::uint32_t first, count, cells;
    bool oddColumns;

    // Callers pass a count and cells of at least 1, which the modulos and count - 1 rely on. g is
    // the particle's random starting cell.
    std::uint32_t FrameAt(float age, float normalisedAge, std::uint32_t g) const
    {
        const auto ticks = [&] { return static_cast<std::uint32_t>(std::max(0.0f, static_cast<float>(rate) * age)); };
        std::uint32_t frame;
        switch (mode) {
        // Spreads the cells from g up to count over the whole life: with first 0, count 16, g 4
        // and a normalised age of 0.5, 12 * 0.5 + 4 gives frame 10.
        case 1:
            frame = (first + static_cast<std::uint32_t>(std::max(0.0f, static_cast<float>(count - g) * normalisedAge)) +
                     g) %
                    cells;
            break;
        // Loops at a fixed rate: 24 cells a second at age 1 with a count of 16 gives 24 % 16 = 8,
        // plus g and first.
        case 2:
            frame = (ticks() % count + g + first) % cells;
            break;
        // Plays once and holds: the same 24 ticks stop at 15.
        case 3:
            frame = (first + g + std::min(ticks(), count - 1)) % cells;
            break;
        default:
            frame = g + first;
            break;
        }
        // Comes after the modulo, so the frame can equal cells: in a 3 by 1 atlas, frame 2 becomes
        // 3. m_frameEdges has an entry for every byte value, so the index stays within the table.
        if (oddColumns)
            ++frame;
        return static_cast<std::uint8_t>(frame);
    }
};

// For a pure rotation the transpose is also the inverse.
Matrix<3, 3, float> Transposed(const Matrix<3, 3, float>& m)
{
    Matrix<3, 3, float> t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = m.m[c][r];
    return t;
}

// Exact on purpose of use: a near-identity, or the equal rotation with w = -1, merely costs the
// caller a matrix.
bool IsIdentity(const Quaternion& q)
{
    return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1;
}

constexpr Lanes kNoLanes{0, 0, 0, 0};
constexpr Lanes kOneLanes{1, 1, 1, 1};

Lanes RowLanes(const Matrix<3, 3, float>& m, int row)
{
    return Lanes{m.m[row][0], m.m[row][1], m.m[row][2], 0};
}

// The four vertices of a quad: top left, top right, bottom left, bottom right, each the centre
// plus its side's half width and then its half height along the quad's axes (the bottom ones by
// the lower half height). uvs holds the corners' texture coordinates in pairs, (u0 v0 u1 v0) and
// (u0 v1 u1 v1). A vertex is written as its position with a spare float, then its texture
// coordinates over that spare one, then its colour: three stores, none of them built per vertex.
void WriteQuad(TriMesh::Vertex* out, Lanes centre, Lanes xAxis, Lanes yAxis, float w, float h, float lower,
               const Lanes (&uvs)[2], Lanes colour)
{
    const Lanes left = centre + xAxis * -w, right = centre + xAxis * w;
    const Lanes up = yAxis * h, down = yAxis * -lower;
    const Lanes corners[4] = {left + up, right + up, left + down, right + down};
    // The colour store covers bytes 20 to 35; in a larger or smaller vertex the stores would miss
    // their fields or run into the next vertex.
    static_assert(sizeof(TriMesh::Vertex) == 36);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    for (int k = 0; k < 4; ++k, bytes += sizeof(TriMesh::Vertex)) {
        std::memcpy(bytes, &corners[k], 16);
        std::memcpy(bytes + 12, reinterpret_cast<const float*>(&uvs[k >> 1]) + 2 * (k & 1), 8);
        std::memcpy(bytes + 20, &colour, 16);
    }
}

// Whether any of a particle's rolled angles and rates is not 0 (a NaN counts, -0 does not): the
// six floats' bits but the signs, or'ed.
bool RollsTurn(const ParticleRandoms& randoms)
{
    // The copy below reads both arrays as one block of 24 bytes, so rates must directly follow
    // angles.
    static_assert(offsetof(ParticleRandoms, rates) == offsetof(ParticleRandoms, angles) + 12);
    std::uint64_t words[3];
    std::memcpy(words, reinterpret_cast<const unsigned char*>(&randoms) + offsetof(ParticleRandoms, angles),
                sizeof words);
    return ((words[0] | words[1] | words[2]) & 0x7FFFFFFF7FFFFFFFu) != 0;
}

// Particles of a record that is not relative but drawn in the emitter's frame or at its position
// are stored in world space and drawn relative to the emitter.
bool DrawnFromEmitter(const EmitterRecord& record)
{
    return (record.flags & kRecordRelative) == 0 && (record.flags & (kRecordRotatedFrame | kRecordFacingA)) != 0;
}

}  // namespace

// Fills in a default definition and decodes it, so the renderer has settings before
// InitFromDefinition is called. No mesh is made here; AcceptParticles makes it when the first
// particles arrive.
qpParticleRendererQuad::qpParticleRendererQuad(std::uint32_t capacity) : qpParticleRendererBase(1)
{
    m_quadCapacity = capacity;
    std::uint8_t* d = m_definition.data();
    StoreField(d, std::uint32_t{1});
    StoreField(d + 76, 1.0f);
    const std::uint8_t bytes[] = {2, 1, 1, 0, 1, 24, 1, 1};
    std::memcpy(d + 92, bytes, sizeof bytes);
    StoreField(d + 116, 1.0f);
    StoreField(d + 120, 1.0f);
    const std::uint8_t second[] = {1, 0, 1, 1};
    std::memcpy(d + 204, second, sizeof second);
    ReadSettings();
    std::fill(std::begin(m_boundKeys), std::end(m_boundKeys), -1);
    // Stands in until DrawRecord stores a real view; quads built before that face along the
    // world's axes.
    m_view.Identity();
    m_viewFacing.Identity();
}

std::uint32_t qpParticleRendererQuad::ParticleArraysRead() const
{
    // The two masks differ only in the bit worth 32, added when the definition asks for spawn
    // scales.
    return m_settings.spawnScaleFlag != 0 ? 383 : 351;
}

// Must run after every change of m_definition. Corrected values go to m_settings only, so the
// stored bytes stay as they were given.
void qpParticleRendererQuad::ReadSettings()
{
    const std::uint8_t* d = m_definition.data();
    Settings& s = m_settings;
    s.spawnScaleFlag = LoadField<std::uint32_t>(d + 8);
    s.sizeScale = LoadField<float>(d + 76);
    s.referenceMode = d[92], s.rotationMode = d[93], s.sizeMode = d[94], s.frameMode = d[95];
    s.randomFrameSource = d[96], s.frameRate = d[97];
    // An atlas without rows or columns is one picture.
    s.atlasRows = std::max<std::uint8_t>(d[98], 1), s.atlasColumns = std::max<std::uint8_t>(d[99], 1);
    s.firstFrame = LoadField<std::uint16_t>(d + 100);
    s.frameCount = LoadField<std::uint16_t>(d + 102);
    s.blendMode = LoadField<std::uint32_t>(d + 104);
    s.uScroll = LoadField<float>(d + 108), s.vScroll = LoadField<float>(d + 112);
    s.uRepeat = LoadField<float>(d + 116), s.vRepeat = LoadField<float>(d + 120);
    // A repeat of 0 would collapse all four corners onto one texture coordinate.
    if (s.uRepeat == 0)
        s.uRepeat = 1;
    if (s.vRepeat == 0)
        s.vRepeat = 1;
    const auto u = [&](std::uint32_t column) {
        return static_cast<float>(column) / static_cast<float>(s.atlasColumns);
    };
    const auto v = [&](std::uint32_t row) { return 1 - static_cast<float>(row) / static_cast<float>(s.atlasRows); };
    // Cells are numbered along the rows, with v falling from 1 at the top. In a 4 by 4 atlas frame
    // 5 is column 1, row 1, with u from 0.25 to 0.5 and v from 0.75 to 0.5. Frames past the last
    // cell continue below v = 0.
    for (std::uint32_t frame = 0; frame < 256; ++frame) {
        const std::uint32_t column = frame % s.atlasColumns, row = frame / s.atlasColumns;
        m_frameEdges[frame] = Lanes{u(column), u(column + 1), v(row), v(row + 1)};
    }
}

// Rolled once per definition rather than per particle, so an id keeps the same entry for as long
// as the table stands. A source of 0 or a one-cell atlas leaves zeros and draws no random numbers.
void qpParticleRendererQuad::FillRandomTable(std::array<std::uint8_t, 256>& table, std::uint8_t source,
                                             std::uint32_t rows, std::uint32_t columns, std::uint32_t count)
{
    table.fill(0);
    if (source == 0 || (rows <= 1 && columns <= 1))
        return;
    const std::uint32_t n = count != 0 ? count : rows * columns;
    for (std::uint8_t& entry : table)
        entry = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Random()) % n);
}

void qpParticleRendererQuad::InitFromDefinition(const std::uint8_t* definition)
{
    std::memcpy(m_definition.data(), definition, kDefinitionSize);
    // Comes before the tables are filled, because the first one uses the decoded frame count.
    ReadSettings();
    const std::uint8_t* d = m_definition.data();
    FillRandomTable(m_randomFrames, d[96], d[98], d[99], m_settings.frameCount);
    FillRandomTable(m_secondRandomFrames, d[204], d[206], d[207], 0);
}

void qpParticleRendererQuad::WriteDefinition(std::uint8_t* definition) const
{
    std::memcpy(definition, m_definition.data(), kDefinitionSize);
}

// Discards the built vertices along with the mesh, since both are sized by the capacity. With a
// capacity of 0 no mesh is made and AcceptParticles returns at once.
void qpParticleRendererQuad::SetQuadCapacity(std::uint32_t capacity)
{
    m_quadCapacity = capacity;
    m_vertices.clear();
    m_mesh.Reset();
    if (capacity > 0)
        MakeMesh();
}

// Call after InitFromDefinition, since the special spin depends on the blend mode decoded there.
// The curves are copied into m_bands, so the renderer keeps no pointer to the bezier texture.
void qpParticleRendererQuad::SetTextures(Reference<Texture> first, Reference<Texture> second,
                                         const qpBezierTexture* bezier, const int (&keys)[kMaxBoundSlots])
{
    m_first = std::move(first);
    m_second = std::move(second);
    std::copy(std::begin(keys), std::end(keys), m_boundKeys);
    // AcceptParticles searches only this many leading keys, so bound keys must be packed at the
    // front, with the -1 entries after them.
    m_boundCount = static_cast<int>(std::count_if(std::begin(keys), std::end(keys), [](int k) { return k != -1; }));
    // Read once here rather than per particle; a slot beyond the texture's rows draws unbound.
    const std::uint32_t slots = bezier != nullptr && bezier->Width() == kBakedSamples
                                    ? std::min(static_cast<std::uint32_t>(m_boundCount), bezier->Height() / kBakedRows)
                                    : 0;
    m_bands.clear();
    // A texture 24 rows high holds two slots of 12; a third bound key finds no band and draws
    // unbound.
    for (std::uint32_t slot = 0; slot < slots; ++slot)
        m_bands.push_back(BandOf(bezier->Samples() + slot * kBakedBand));
    m_specialSpin =
        m_first && std::strstr(m_first->GetFile().Name(), "fx_throwing_sickle") != nullptr && m_settings.blendMode == 2;
}

// Expands a slot's fixed-point samples to floats. The four colour rows are also gathered per
// sample, so a particle's tint is a single vector read.
qpParticleRendererQuad::Band qpParticleRendererQuad::BandOf(const std::int16_t* samples)
{
    Band band;
    std::transform(samples, samples + kBakedBand, band.rows.begin(), FromFixedSample);
    for (int k = 0; k < kBakedSamples; ++k) {
        const float* tint = band.rows.data() + 8 * kBakedSamples + k;
        band.tints[k] = Lanes{tint[0], tint[kBakedSamples], tint[2 * kBakedSamples], tint[3 * kBakedSamples]};
    }
    // Rows 2 to 7 hold the angles and integrated rates; if all are 0, BuildQuads can skip the
    // rotation of particles that have none of their own.
    band.turns = std::any_of(band.rows.begin() + 2 * kBakedSamples, band.rows.begin() + 8 * kBakedSamples,
                             [](float value) { return value != 0; });
    return band;
}

// The band of a pool that no slot binds: sizes of 1, nothing else.
const qpParticleRendererQuad::Band& qpParticleRendererQuad::UnboundBand()
{
    static const Band band = [] {
        std::array<std::int16_t, kBakedBand> samples{};
        // 1024 is 1.0 with 10 fraction bits, so rows 0 and 1 leave sizes unchanged.
        std::fill(samples.begin(), samples.begin() + 2 * kBakedSamples, std::int16_t{1024});
        return BandOf(samples.data());
    }();
    return band;
}

// The index list is written once for the full capacity; later only vertices are uploaded. Quad 1
// uses vertices 4, 5, 7 and 4, 7, 6, which relies on WriteQuad's corner order.
void qpParticleRendererQuad::MakeMesh()
{
    m_vertices.assign(std::size_t{m_quadCapacity} * 4, TriMesh::Vertex{0, 0, 0, 0, 0, 1, 1, 1, 1});
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t{m_quadCapacity} * 6);
    for (std::uint32_t q = 0; q < m_quadCapacity; ++q)
        for (const std::uint32_t corner : {0u, 1u, 3u, 0u, 3u, 2u})
            indices.push_back(4 * q + corner);
    m_mesh = TriMesh::Create(m_quadCapacity * 4, m_vertices.data(), m_quadCapacity * 2, indices.data());
}

// With source 2 the particles of a record share the cell picked by its random byte; otherwise the
// low byte of the id picks. BuildQuads repeats this choice inline, so change both together.
std::uint8_t qpParticleRendererQuad::RandomFrame(std::uint32_t id, std::uint8_t recordRandomByte) const
{
    return m_randomFrames[m_settings.randomFrameSource == 2 ? recordRandomByte : id % 256];
}

// Sets up the same clock as BuildQuads, including a count of 0 meaning all cells.
std::uint32_t qpParticleRendererQuad::Frame(float age, float normalisedAge, std::uint32_t g) const
{
    const Settings& s = m_settings;
    const std::uint32_t cells = std::uint32_t{s.atlasRows} * s.atlasColumns;
    const AtlasClock clock{s.frameMode,  s.frameRate,
                           s.firstFrame, s.frameCount != 0 ? s.frameCount : cells,
                           cells,        s.atlasColumns % 2 == 1};
    return clock.FrameAt(age, normalisedAge, g);
}

// Works in three passes: count each record's quads, hand out the ranges, then build. A record new
// to the draw list must arrive with quadsThisFrame at 0, because that is how its first run is
// recognised.
void qpParticleRendererQuad::AcceptParticles(float dt, const qpParticleManager& pool)
{
    if (m_quadCapacity == 0)
        return;
    // An unknown definition yields m_boundCount, which is never below the number of bands, so it
    // falls to the unbound band.
    const auto slot = static_cast<std::size_t>(
        std::find(m_boundKeys, m_boundKeys + m_boundCount, pool.DefinitionIndex()) - m_boundKeys);
    const Band& band = slot < m_bands.size() ? m_bands[slot] : UnboundBand();
    // Particles beyond the free quads are left out: with a capacity of 1000 and 900 used, a pool
    // of 250 gets 100. The difference turns negative as an int if more is used than fits, and the
    // check below catches that.
    const int n = std::min(pool.LiveCount(), static_cast<int>(m_quadCapacity - m_quadsUsed));
    if (n <= 0)
        return;
    if (m_vertices.empty())
        MakeMesh();
    const std::size_t appended = m_drawList.size();
    // Particles come in runs of one record: each run's quads are counted before they are added.
    m_runs.clear();
    Run run{nullptr, 0, 0};
    const auto endRun = [&] {
        if (run.record != nullptr) {
            if (run.record->quadsThisFrame == 0)
                m_drawList.push_back(run.record);
            run.record->quadsThisFrame += static_cast<std::uint32_t>(run.count);
            m_runs.push_back(run);
        }
    };
    for (int position = 0; position < n; ++position) {
        EmitterRecord* record = pool.RecordOf(pool.IdAt(position));
        if (record != nullptr && (record->flags & kRecordVisible) == 0) {
            // A hidden record becomes a null run, which endRun drops, so its particles take up no
            // quads.
            record->quadsThisFrame = 0;
            record = nullptr;
        }
        if (record != run.record) {
            endRun();
            run = {record, position, 0};
        }
        ++run.count;
    }
    endRun();
    std::uint32_t first = m_quadsUsed;
    // A record's runs need not be adjacent, yet its quads will be. Runs A 3, B 2, A 4 give A quads
    // 0 to 6 and B quads 7 and 8. The count is then reset to serve as BuildQuads' fill position.
    for (std::size_t i = appended; i < m_drawList.size(); ++i) {
        EmitterRecord* record = m_drawList[i];
        record->firstQuad = first;
        first += record->quadsThisFrame;
        record->quadsThisFrame = 0;
    }
    BuildQuads(pool, dt, band);
    m_quadsUsed = first;
}

// Gathers what is the same for all quads of a record, so that BuildQuads computes it once per
// change of record. It reads m_view, the view of the latest DrawRecord.
qpParticleRendererQuad::Placement qpParticleRendererQuad::PlacementOf(EmitterRecord& record) const
{
    Placement placement;
    placement.record = &record;
    placement.emitterOffset = DrawnFromEmitter(record) ? record.position : Vec3{0, 0, 0};
    placement.facing = (record.flags & (kRecordFacingA | kRecordFacingB)) != 0;
    // The distance test keeps LookAt from being asked for a direction when the camera sits on the
    // emitter.
    placement.looking =
        placement.facing && (record.flags & kRecordFacingC) != 0 && LengthSquared(m_view.t - record.position) > 1e-12f;
    if (placement.looking) {
        Xfm<3, float> look;
        look.LookAt(record.position, m_view.t);
        placement.look = look.basis;
    }
    // The axes of a quad without angles of its own, which many particles can then share.
    placement.unrotated.Identity();
    Face(placement.unrotated, placement);
    return placement;
}

// Applies the view's turn after the particle's own rotation, then the look. The order matters, as
// matrix products do not commute. Records that do not face the camera keep their basis.
void qpParticleRendererQuad::Face(Matrix<3, 3, float>& basis, const Placement& placement) const
{
    if (!placement.facing)
        return;
    MatrixMultiply3x3(basis, basis, m_viewFacing);
    if (placement.looking)
        MatrixMultiply3x3(basis, basis, placement.look);
}

// Fills the ranges that AcceptParticles laid out, run by run. Per-pool choices are settled before
// the loops, ages are computed in blocks, and each particle then yields size, colour, cell, axes
// and texture coordinates for one WriteQuad.
void qpParticleRendererQuad::BuildQuads(const qpParticleManager& pool, float dt, const Band& band)
{
    const Settings s = m_settings;
    const std::uint32_t cells = std::uint32_t{s.atlasRows} * s.atlasColumns;
    const AtlasClock clock{s.frameMode,  s.frameRate,
                           s.firstFrame, s.frameCount != 0 ? s.frameCount : cells,
                           cells,        s.atlasColumns % 2 == 1};
    const bool aged = (pool.ArrayFlags() & kArrayAges) != 0;
    const bool previous = (pool.ArrayFlags() & kArrayPreviousPositions) != 0;
    // A pool that keeps no spawn scales gives its particles none: they draw at scale one.
    const bool spawnScaled = s.spawnScaleFlag != 0 && (pool.ArrayFlags() & kArraySpawnScales) != 0;
    const bool sized = s.sizeMode == 1 || s.sizeMode == 3;
    const bool stretch = s.sizeMode == 2 || s.sizeMode == 3;
    // Without curves that turn, only a particle's own angles and rates can.
    const bool curvesTurn = band.turns || m_rotationOffset != 0 || m_specialSpin;
    // Only a quad turned to its step or stretched by it needs the point it stepped from.
    const bool stepped = s.rotationMode == 2 || stretch;
    const float* fractions = ByteFractions().data();
    const Lanes scroll{s.uScroll, s.uScroll, s.vScroll, s.vScroll};
    const Lanes repeat{s.uRepeat, s.uRepeat, s.vRepeat, s.vRepeat};
    // The record being built, whose next quad is counted here and stored when its run ends.
    Placement placement;
    std::uint32_t quad = 0;
    for (const Run& run : m_runs) {
        EmitterRecord& record = *run.record;
        if (placement.record != &record) {
            if (placement.record != nullptr)
                placement.record->quadsThisFrame = quad - placement.record->firstQuad;
            placement = PlacementOf(record);
            // Resumes after the quads already built: when a record with 3 quads from an earlier
            // run returns, it goes on at firstQuad + 3.
            quad = record.firstQuad + record.quadsThisFrame;
        }
        const Lanes unrotatedX = RowLanes(placement.unrotated, 0), unrotatedY = RowLanes(placement.unrotated, 1);
        for (int position = run.first, end = run.first + run.count; position < end;) {
            // A block of the record's particles: their ages first, in a loop that vectorises, so that
            // no particle's quad waits on its own division.
            const int count = std::min(kBlock, end - position);
            std::uint32_t ids[kBlock];
            float initials[kBlock], remaining[kBlock], ages[kBlock], us[kBlock];
            int samples[kBlock];
            for (int i = 0; i < count; ++i) {
                const std::uint32_t id = pool.IdAt(position + i);
                ids[i] = id;
                initials[i] = pool.SpawnRecordOf(id).initialLife;
                remaining[i] = pool.LifeAt(position + i);
                ages[i] = aged ? pool.AgeOf(id) : 0.0f;
            }
            // A particle with an initial life of 2 and 0.5 remaining has age 1.5, normalised age
            // 0.75 and sample 48. The 0.01 margin holds it at 1.99 when life runs out, so it stays
            // on sample 63. Division by a life of 0 gives a value that the select discards.
            for (int i = 0; i < count; ++i) {
                const float initial = initials[i];
                // A particle of unlimited life (initial life 0 or less) stays at normalised age 0 and
                // is as old as it has lived.
                const bool limited = initial > 0;
                ages[i] =
                    SelectFloat(limited, std::min(std::max(initial - remaining[i], 0.0f), initial - 0.01f), ages[i]);
                us[i] = SelectFloat(limited, ages[i] / initial, 0.0f);
                // Clamped before the conversion: a tiny initial life makes u far below 0.
                const float at = us[i] * kBakedSamples;
                samples[i] = static_cast<int>(SelectFloat(at > 0, std::min(at, kBakedSamples - 1.0f), 0.0f));
            }
            for (int i = 0; i < count; ++i, ++position) {
                const std::uint32_t id = ids[i];
                const SpawnRecord& spawn = pool.SpawnRecordOf(id);
                const float age = ages[i], u = us[i];
                const float* rows = band.rows.data() + samples[i];
                const auto row = [rows](int r) { return rows[r * kBakedSamples]; };

                const ParticleRandoms& randoms = spawn.randoms;
                float w = s.sizeScale * randoms.factorA * m_sizeFactor;
                float h = randoms.factorB;
                Vec3 spawnScale{1, 1, 1};
                if (spawnScaled) {
                    spawnScale = pool.SpawnScaleOf(id);
                    // The sign is dropped for the size and used further down to mirror the texture
                    // and, for x, the rotation.
                    w *= std::fabs(spawnScale.x);
                    h *= std::fabs(spawnScale.y);
                }
                if (sized) {
                    w *= row(0);
                    h *= row(1);
                }

                // Clamped to [0, 1] as std::clamp does: a NaN stays, and so does -0 (max and min
                // give their second operand unless the first is greater or less).
                const Lanes tinted = Lanes{fractions[randoms.colour[2]], fractions[randoms.colour[1]],
                                           fractions[randoms.colour[0]], fractions[randoms.colour[3]]} +
                                     band.tints[samples[i]];
                // The curve shifts the spawn colour rather than scaling it, so rows of 0 leave it
                // alone: a byte of 51 is 0.2, and a tint of 0.5 makes it 0.7.
                const Lanes colour = _mm_min_ps(kOneLanes, _mm_max_ps(kNoLanes, tinted));

                const std::uint8_t g = m_randomFrames[s.randomFrameSource == 2 ? record.randomByte : id % 256];
                const std::uint32_t frame = clock.FrameAt(age, u, g);

                const Vec3& p = pool.PositionAt(position);
                const Vec3& emitterOffset = placement.emitterOffset;
                float dx = 0, dy = 0;
                if (stepped) {
                    Vec3 reference;
                    if (s.referenceMode == 0)
                        reference = spawn.spawnPosition - emitterOffset;
                    else if (s.referenceMode == 1)
                        reference = p - pool.VelocityAt(position) * dt;
                    else
                        reference = (previous ? pool.PreviousPositionOf(id) : p) - emitterOffset;
                    dx = p.x - reference.x, dy = p.y - reference.y;
                }

                float angles[3] = {0, 0, 0};
                // When nothing can turn the particle, the angles stay 0 and the shared axes are
                // used below.
                if (s.rotationMode == 1 && (curvesTurn || RollsTurn(randoms))) {
                    float angle[3] = {randoms.angles[0], randoms.angles[1], randoms.angles[2]};
                    float rate[3] = {randoms.rates[0], randoms.rates[1], randoms.rates[2]};
                    // A particle mirrored in x also turns the other way, on the axes its mask
                    // selects: bit 0 for the first angle, bit 2 for the third.
                    if (spawnScaled && spawnScale.x < 0)
                        for (int axis = 0; axis < 3; ++axis)
                            if ((randoms.axisMask & (1u << axis)) != 0)
                                angle[axis] = -angle[axis], rate[axis] = -rate[axis];
                    // The special spin advances in 256 steps over the life: at a normalised age of
                    // 0.5 it is 128 * 23.5 / 1024 = 2.9375. Otherwise row 7, the integrated rate
                    // curve, scales the particle's own third rate, so with the unbound band that
                    // rate has no effect.
                    const float spin = m_specialSpin ? std::trunc(256 * u) * 23.5f / 1024.0f : row(7);
                    // The particle's own rate is scaled by normalised age, so it is the turn over
                    // a whole life, whatever its length.
                    angles[0] = angle[0] + rate[0] * u + row(2) + row(5);
                    angles[1] = angle[1] + rate[1] * u + row(3) + row(6);
                    angles[2] = angle[2] + m_rotationOffset + row(4) + rate[2] * spin;
                } else if (s.rotationMode == 2) {
                    // With dx first, the angle is measured from the y axis: a step straight along
                    // +y gives 0, one along +x gives a quarter turn.
                    angles[2] = std::atan2(dx, dy);
                }
                Lanes xAxis = unrotatedX, yAxis = unrotatedY;
                // Skips the quaternion and matrix work for quads without rotation. A NaN angle
                // compares unequal to 0 and so takes the rotated path.
                if (angles[0] != 0 || angles[1] != 0 || angles[2] != 0) {
                    Quaternion rotation;
                    QuaternionFromAngles(rotation, angles[0], angles[1], angles[2]);
                    Matrix<3, 3, float> rotated = QuaternionToMatrix(rotation);
                    Face(rotated, placement);
                    xAxis = RowLanes(rotated, 0), yAxis = RowLanes(rotated, 1);
                }

                const Vec3 centre = p - emitterOffset;
                // The corners' u0 u1 v0 v1: a negative spawn scale mirrors u or v.
                Lanes edges = m_frameEdges[frame];
                if (spawnScaled && spawnScale.x < 0)
                    edges = __builtin_shufflevector(edges, edges, 1, 0, 2, 3);
                if (spawnScaled && spawnScale.y < 0)
                    edges = __builtin_shufflevector(edges, edges, 0, 1, 3, 2);
                // Scroll is added before the repeat multiplies, so the repeat speeds it up as
                // well: a scroll of 0.5 at age 2 shifts u by 1, and a repeat of 2 makes that 2.
                const Lanes corners = (edges + age * scroll) * repeat;
                const Lanes uvs[2] = {__builtin_shufflevector(corners, corners, 0, 2, 1, 2),
                                      __builtin_shufflevector(corners, corners, 0, 3, 1, 3)};
                // Stretching replaces only the lower half height, so the top edge keeps its
                // distance from the centre while the bottom edge moves with the step.
                WriteQuad(&m_vertices[std::size_t{quad++} * 4], Lanes{centre.x, centre.y, centre.z, 0}, xAxis, yAxis, w,
                          h, stretch ? std::fabs(dy) : h, uvs, colour);
            }
        }
    }
    // The loop stores a count only when the record changes, so the last record's count is stored
    // here.
    if (placement.record != nullptr)
        placement.record->quadsThisFrame = quad - placement.record->firstQuad;
}

// Draws the range that AcceptParticles gave this record. The world transform has to match how
// BuildQuads stored the centres: an emitter position subtracted there is added back here.
void qpParticleRendererQuad::DrawRecord(EmitterRecord& record)
{
    // Stored before the early return, so that even a record without quads refreshes the view used
    // by the next build.
    m_view = Gx::GetViewXfm();
    m_viewFacing = Transposed(m_view.basis);
    if (record.quadsThisFrame == 0 || (record.flags & kRecordVisible) == 0 || m_quadsUsed == 0 || !m_mesh)
        return;
    Xfm<3, float> world;
    world.Identity();
    const bool rotated = (record.flags & kRecordRotatedFrame) != 0;
    // Only the position is applied, as these quads already hold their facing in their vertices; a
    // record with none of the three flags keeps the identity, its centres being in world space.
    if ((record.flags & kRecordFacingA) != 0) {
        world.t = record.position;
    } else if ((record.flags & kRecordRelative) != 0) {
        world.t = record.position;
        if (rotated && !IsIdentity(record.rotation))
            world.basis = QuaternionToMatrix(record.rotation);
    } else if (rotated) {
        world.basis = QuaternionToMatrix(record.rotation);
        world.t = record.position;
    }
    // Uploads this record's vertices alone: a first quad of 7 with 2 quads sends vertices 28 to
    // 35.
    m_mesh->SetVertices(record.firstQuad * 4, record.quadsThisFrame * 4,
                        &m_vertices[std::size_t{record.firstQuad} * 4]);
    const bool moveDepth = record.depthOffset != 0;
    if (moveDepth) {
        Matrix<4, 4, float> projection = Gx::GetProjectionMatrix();
        float& p22 = projection.m[2][2];
        float& p32 = projection.m[3][2];
        // The engine's perspective: P22 = f / (f - n), P32 = n f / (f - n). Near and far move
        // away from the camera by the offset, so an offset towards the camera draws in front.
        const float nearZ = p32 / p22 + record.depthOffset;
        // Both distances are recovered before either element is overwritten, since p22 and p32
        // refer into the matrix. With near 1 and far 101 both elements are 1.01; an offset of 4
        // gives 5 and 105, hence 1.05 and 5.25.
        const float farZ = -p32 / (1 - p22) + record.depthOffset;
        p22 = farZ / (farZ - nearZ);
        p32 = nearZ * farZ / (farZ - nearZ);
        Gx::PushProjectionMatrix();
        Gx::SetProjectionMatrix(projection);
    }
    const bool additive = m_settings.blendMode == 2 || m_settings.blendMode == 3;
    m_mesh->Draw(world, m_first.Get(), 0xFFFFFF, 255, record.firstQuad * 2, record.quadsThisFrame * 2,
                 additive ? std::uint32_t{TriMesh::kAdditive} : 0u);
    // Balances the push above, so the shifted projection does not carry over to later draws.
    if (moveDepth)
        Gx::PopProjectionMatrix();
}

}  // namespace Ostrel
