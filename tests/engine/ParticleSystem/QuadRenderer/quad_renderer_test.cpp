// The quad renderer on the recording backend: atlas frames by frame mode, the baked curve rows,
// which particles become quads and where, the vertices built under each mode, and the draw of one
// record with and without a depth offset.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Gx/BasicDraw/BasicDraw.h"
#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "ParticleSystem/BezierTexture/qpBezierTexture.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Manager/qpParticleManager.h"
#include "ParticleSystem/QuadRenderer/BakePropertyBlock.h"
#include "ParticleSystem/QuadRenderer/qpParticleRendererQuad.h"
#include "Win/Hash/Random.h"
#include "d3d11/recording.h"
#include "particle/ParticleBankWriter.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;
using Vec3 = qpParticleManager::Vec3;

// A bank of one particle definition drawn by the renderer, kept with its bytes.
struct Bank {
    // Writes the bank to bytes, then opens it from them, so the tests read definitions through the
    // same file code as the engine.
    explicit Bank(const kit::QuadRenderer& renderer, const kit::PropertyBlock& block = {})
    {
        kit::ParticleBank bank;
        bank.renderers.push_back(renderer);
        bank.particles.push_back({"p", 0, {}, block});
        bytes = kit::WriteParticleBank(bank);
        file = ParticleEffectFile::Open(bytes.data(), bytes.size(), "test.pfb");
    }
    const std::uint8_t* Payload() const { return file.RendererPayload(0); }

    // Declared before the file, so the bytes are destroyed after it and pointers from Payload hold
    // as long as the bank lives.
    std::vector<std::uint8_t> bytes;
    ParticleEffectFile file;
};

TEST(QuadRendererFrames, FrameModes)
{
    struct Case {
        std::uint8_t mode, rows, columns;
        std::uint16_t first, count;
        float age, normalisedAge;
        std::uint32_t g, frame;
    };
    // A frame count of 0 takes the whole atlas: over life, 2 x 2 frames at age 0.5 give 4 x 0.5 =
    // 2. In the last row, 10 frames a second for one second is past the end of 1 x 3 frames, so
    // frame 2 is held, and the odd column count makes it 3.
    const Case cases[] = {
        // Once at 10 frames a second through a 2 x 2 atlas, holding the last frame.
        {3, 2, 2, 0, 4, 0.0f, 0, 0, 0}, {3, 2, 2, 0, 4, 0.25f, 0, 0, 2},   {3, 2, 2, 0, 4, 0.3f, 0, 0, 3},
        {3, 2, 2, 0, 4, 2.0f, 0, 0, 3}, {0, 2, 2, 1, 0, 1.0f, 0.5f, 2, 3},  // fixed: first + random entry
        {1, 2, 2, 0, 0, 0, 0.5f, 0, 2},                                     // over life
        {1, 2, 2, 0, 0, 0, 0.5f, 1, 2},                                     // 1 + trunc(3 x 0.5)
        {2, 2, 2, 0, 4, 0.5f, 0, 0, 1},                                     // looping: trunc(10 x 0.5) mod 4
        {2, 2, 2, 1, 3, 0.5f, 0, 0, 3},                                     // 5 mod 3 + 1
        {0, 1, 3, 1, 0, 0, 0, 0, 2},  // an odd column count shifts the frame by one
        {3, 1, 3, 0, 0, 1.0f, 0, 0, 3},
    };
    for (const Case& c : cases) {
        kit::QuadRenderer renderer;
        renderer.frameMode = c.mode;
        renderer.atlasRows = c.rows;
        renderer.atlasColumns = c.columns;
        renderer.firstFrame = c.first;
        renderer.frameCount = c.count;
        // Timed modes multiply the age by this: 0.25 s gives 2.5, cut to frame 2, and 2 s gives
        // 20, held at the last frame.
        renderer.frameRate = 10;
        renderer.randomFrameSource = 0;
        // Made before the renderer and so destroyed after it; the payload stays readable for the
        // renderer's whole life.
        const Bank bank(renderer);
        qpParticleRendererQuad quad(10);
        quad.InitFromDefinition(bank.Payload());
        EXPECT_EQ(quad.Frame(c.age, c.normalisedAge, c.g), c.frame)
            << "mode " << int(c.mode) << " age " << c.age << " u " << c.normalisedAge;
        EXPECT_EQ(quad.RandomFrame(7, 0), 0) << "no random table without a source";
    }
}

TEST(QuadRendererFrames, DefinitionIsWrittenBackAsRead)
{
    kit::QuadRenderer renderer;
    renderer.texture = "fx/spark.tex";
    renderer.sizeScale = 3;
    renderer.atlasColumns = 4;
    renderer.blendMode = 2;
    const Bank bank(renderer);
    qpParticleRendererQuad quad(10);
    quad.InitFromDefinition(bank.Payload());
    std::vector<std::uint8_t> written(quad.DefinitionSize());
    quad.WriteDefinition(written.data());
    // The payload is a bare pointer into the bank with no length, so the renderer's own definition
    // size sets how many bytes are compared.
    EXPECT_EQ(written, std::vector<std::uint8_t>(bank.Payload(), bank.Payload() + quad.DefinitionSize()));
    EXPECT_EQ(quad.ParticleArraysRead(), 351u);
}

TEST(QuadRendererRows, SamplesAreClampedFixedPoint)
{
    // A sample has 1024 steps to the unit and is cut to 31 either way: 31 x 1024 = 31744 fits the
    // 16-bit samples the curve texture takes, where 40 x 1024 = 40960 would not.
    EXPECT_EQ(ToFixedSample(40.0f), 31 * 1024);
    EXPECT_EQ(FromFixedSample(ToFixedSample(40.0f)), 31.0f);
    EXPECT_EQ(ToFixedSample(-40.0f), -31 * 1024);
    EXPECT_EQ(ToFixedSample(0.5f), 512);
}

TEST(QuadRendererRows, BakedCurvesAndIntegrals)
{
    kit::PropertyBlock block;
    block.uniform = 0;
    // A segment gives its start age and value, two control values, then its end age and value.
    // Controls at one third and two thirds make the cubic a straight line.
    block.curve0 = {kit::Segment(0, 0, 1.0f / 3, 2.0f / 3, 1, 1)};  // a straight rise from 0 to 1
    block.entries[2].curve = {kit::Segment(0, 2, 2, 2, 1, 2)};      // a constant rate of 2
    block.colourCurves[0] = {kit::Segment(0.5f, -1, -1, -1, 1, -1)};
    const Bank bank({}, block);
    std::vector<float> rows(kBakedBand);
    BakePropertyBlock(bank.file.PropertyBlock(0), rows.data());
    // Rows lie one after another, and sample i stands for age i / 64, so the last sample is at 63
    // / 64 and not at age 1.
    const auto at = [&](int row, int sample) { return rows[row * kBakedSamples + sample]; };
    EXPECT_NEAR(at(0, 32), 0.5f, 0.02f);
    EXPECT_NEAR(at(0, 63), 63.0f / 64, 0.02f);
    EXPECT_EQ(at(1, 10), 1.0f) << "an empty size curve reads 1";
    EXPECT_EQ(at(2, 10), 0.0f) << "an empty angle curve reads 0";
    // Row 5 holds a running integral of the curve, not its value: 2 x 0.5 = 1 at sample 32.
    EXPECT_NEAR(at(5, 32), 1.0f, 0.01f) << "the area under the rate of 2 up to age 0.5";
    EXPECT_EQ(at(8, 0), -1.0f) << "a curve starting late holds its first value before it";
    EXPECT_EQ(at(8, 63), -1.0f);
}

TEST(QuadRendererRows, KeysOutsideTheAgeRangeBakeWithinBounds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    kit::PropertyBlock block;
    // The ages are what is extreme in these keys. The other three curves are constant, so their
    // expected values do not depend on where in the segment a sample falls.
    block.curve0 = {kit::Segment(0, 0, 0, 0, nan, 2)};
    block.entries[1].curve = {kit::Segment(0, 1, 1, 1, 1e30f, 1)};
    block.entries[2].curve = {kit::Segment(-1e30f, 3, 3, 3, 1, 3)};
    block.colourCurves[0] = {kit::Segment(1e30f, -1, -1, -1, 2e30f, -1)};
    const Bank bank({}, block);
    std::vector<float> rows(kBakedBand);
    BakePropertyBlock(bank.file.PropertyBlock(0), rows.data());
    const auto at = [&](int row, int sample) { return rows[row * kBakedSamples + sample]; };
    EXPECT_EQ(at(0, 10), 2.0f) << "a key of no measurable span leaves its end value";
    EXPECT_EQ(at(2, 63), 1.0f);
    // The area is counted from age 0 and not from the key's start at -1e30: a rate of 3 over 63 /
    // 64 of the life gives about 2.95.
    EXPECT_NEAR(at(5, 63), 3.0f * 63 / 64, 0.01f);
    EXPECT_EQ(at(8, 63), -1.0f) << "a key starting far beyond age 1 holds its first value";
}

// Runs the real pool, renderer and draw context on a recording backend. The pool's Update fills
// the renderer's quads for the records that are shown, Draw records one record's quads in the
// display list, and SubmittedDraws executes that list and counts the draw calls.
class QuadRendererDraw : public testing::Test {
protected:
    void SetUp() override
    {
        // The backend goes in before the context is made, and TearDown takes them away in the
        // opposite order.
        platform::d3d11::InstallBackend(recorder);
        context = Gx::ThreadContext::MakeRef();
        set_up_pool(10, renderer);
    }

    // The pool, of that capacity, drawn by the quads of the bank's first definition.
    void set_up_pool(std::uint32_t capacity, qpParticleRendererQuad& quads)
    {
        ParticleHeaderFields header{};
        header.capacity = capacity;
        header.arrayFlags = kArrayPreviousPositions | kArrayAges;
        header.stepLimitDivisor = 1;
        header.stepLimitNumerator = 100;
        pool.Setup(header, bank.file.PropertyBlock(0));
        pool.SetDefinitionIndex(0);
        quads.InitFromDefinition(bank.Payload());
        const int keys[8] = {0, -1, -1, -1, -1, -1, -1, -1};
        // The null is the curve texture: quads here are built without baked curves, while the
        // digest test below passes one.
        quads.SetTextures({}, {}, nullptr, keys);
        // The pool gets the renderer's address, so a renderer local to a test must be detached
        // before that test returns.
        pool.AttachRenderer(&quads);
    }
    void TearDown() override
    {
        // Released first, while the attached renderer, the bank and the context still exist.
        pool.Release();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    void Spawn(EmitterRecord* record, int count, Vec3 at)
    {
        // The particles share one point and have no velocity, and a life of 5 s far outlasts the
        // few updates of a test, so their quads stay around the point given.
        const std::vector<Vec3> positions(count, at), velocities(count, Vec3{0, 0, 0});
        const std::vector<float> lives(count, 5.0f);
        pool.Spawn(record, count, 5, positions.data(), velocities.data(), lives.data(), positions.data());
    }

    // The draw calls the frame executes.
    int SubmittedDraws()
    {
        // Clears what earlier work logged, so that the count covers this submit alone.
        recorder->ClearLog();
        context->Submit();
        int draws = 0;
        for (const std::string& line : recorder->Log())
            draws += line.starts_with("Deferred") && line.find(" Draw") != std::string::npos;
        // The submitted list is emptied and each client begins a new frame, so the test can record
        // again and a later count does not include these draws.
        context->GetDisplayList().Reset();
        for (unsigned client = 0; client < context->GetGlobalContext()->GetGpuClientCount(); ++client)
            context->GetGlobalContext()->GetGpuClient(client).beginFrame(context->GetClientThreadData(client));
        return draws;
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::ThreadContext> context;
    Bank bank{kit::QuadRenderer{}};
    qpParticleManager pool;
    // Declared after the pool, so it is destroyed first; TearDown has to release the pool before
    // that happens.
    qpParticleRendererQuad renderer{10};
};

TEST_F(QuadRendererDraw, OnlyVisibleRecordsGetQuads)
{
    qpEmitterState hidden, shown;
    hidden.visible = false;
    EmitterRecord* hiddenRecord = pool.AttachEmitter(&hidden);
    EmitterRecord* shownRecord = pool.AttachEmitter(&shown);
    // The hidden particles come first in the pool, so a shown record starting at quad 0 proves
    // that they take up no quads.
    Spawn(hiddenRecord, 3, {0, 0, 0});
    Spawn(shownRecord, 2, {10, 20, 0});
    // The frame's quads are cleared before Update, because Update is where they are built.
    renderer.ClearFrame();
    pool.Update(1.0f / 60);
    EXPECT_EQ(renderer.QuadsUsed(), 2u);
    ASSERT_EQ(renderer.DrawList().size(), 1u);
    EXPECT_EQ(renderer.DrawList()[0], shownRecord);
    EXPECT_EQ(shownRecord->firstQuad, 0u);
    EXPECT_EQ(shownRecord->quadsThisFrame, 2u);
    EXPECT_EQ(hiddenRecord->quadsThisFrame, 0u);

    // A unit quad around the particle, white; the 1 x 1 atlas has an odd column count, so its
    // frame is 1: one row down.
    const TriMesh::Vertex& topLeft = renderer.Vertices()[0];
    // Each quad has four vertices, with 0 and 3 at opposite corners. Around (10, 20) the corners
    // lie 1 away on both axes: (9, 21) and (11, 19).
    const TriMesh::Vertex& bottomRight = renderer.Vertices()[3];
    EXPECT_FLOAT_EQ(topLeft.x, 9);
    EXPECT_FLOAT_EQ(topLeft.y, 21);
    EXPECT_FLOAT_EQ(bottomRight.x, 11);
    EXPECT_FLOAT_EQ(bottomRight.y, 19);
    EXPECT_FLOAT_EQ(topLeft.u, 0);
    EXPECT_FLOAT_EQ(topLeft.v, 0);
    EXPECT_FLOAT_EQ(bottomRight.u, 1);
    EXPECT_FLOAT_EQ(bottomRight.v, -1);
    EXPECT_FLOAT_EQ(topLeft.r * topLeft.g * topLeft.b * topLeft.a, 1);
}

TEST_F(QuadRendererDraw, ParticlesBeyondTheQuadCapacityAreNotDrawn)
{
    qpEmitterState shown;
    EmitterRecord* record = pool.AttachEmitter(&shown);
    Spawn(record, 10, {0, 0, 0});
    qpParticleRendererQuad small(4);
    small.InitFromDefinition(bank.Payload());
    // Takes the place of the fixture's renderer, which has room for all ten particles.
    pool.AttachRenderer(&small);
    small.ClearFrame();
    pool.Update(1.0f / 60);
    EXPECT_EQ(small.QuadsUsed(), 4u);
    // The record's count is cut together with the buffer, so its draw covers just the quads that
    // were built.
    EXPECT_EQ(record->quadsThisFrame, 4u);
    // The small renderer dies at the end of this test, before TearDown releases the pool.
    pool.DetachRenderer();
}

// Long runs of one record's particles between short runs of another's, as a pool holds them
// after spawns from two emitters: each particle's quad is its unit quad, in its record's run, in
// the order of the pool.
TEST_F(QuadRendererDraw, LongRunsOfARecordKeepEveryParticlesQuadInOrder)
{
    qpParticleRendererQuad many(400);
    // Sets the pool up again with 400 places and the larger renderer, in place of the ten from
    // SetUp.
    set_up_pool(400, many);
    qpEmitterState first, second;
    EmitterRecord* records[2] = {pool.AttachEmitter(&first), pool.AttachEmitter(&second)};
    // Run length and record index: 150 + 70 + 129 = 349 particles for the first record and 3 + 1 =
    // 4 for the second, 353 in all.
    const std::pair<int, int> runs[] = {{150, 0}, {3, 1}, {70, 0}, {1, 1}, {129, 0}};
    int spawned = 0;
    for (const auto& [length, r] : runs)
        for (int i = 0; i < length; ++i, ++spawned)
            Spawn(records[r], 1, {float(spawned), -float(spawned), 0.5f * spawned});
    many.ClearFrame();
    pool.Update(1.0f / 60);
    ASSERT_EQ(many.QuadsUsed(), 353u);
    // The pool mixes the two records, but each record's quads lie together, so one cursor per
    // record walks its run while the loop follows the pool.
    std::uint32_t next[2] = {records[0]->firstQuad, records[1]->firstQuad};
    for (int position = 0; position < pool.LiveCount(); ++position) {
        const int r = pool.RecordOf(pool.IdAt(position)) == records[0] ? 0 : 1;
        const Vec3& p = pool.PositionAt(position);
        const TriMesh::Vertex* quad = &many.Vertices()[next[r]++ * 4];
        EXPECT_EQ(quad[0].x, p.x - 1) << position;
        EXPECT_EQ(quad[0].y, p.y + 1) << position;
        EXPECT_EQ(quad[3].x, p.x + 1) << position;
        EXPECT_EQ(quad[3].y, p.y - 1) << position;
        EXPECT_EQ(quad[2].z, p.z) << position;
    }
    // Both cursors must stop exactly at the end of their runs, which shows that no quad was left
    // over or shared.
    EXPECT_EQ(next[0], records[0]->firstQuad + records[0]->quadsThisFrame);
    EXPECT_EQ(next[1], records[1]->firstQuad + records[1]->quadsThisFrame);
    pool.DetachRenderer();
}

// Every mode of the quad build, each pinned by a digest of the vertices a few frames build: the
// build is tuned for speed, and any change to what it draws shows here.
TEST_F(QuadRendererDraw, EachModeBuildsTheVerticesItAlwaysBuilt)
{
    kit::PropertyBlock rich;
    rich.axisCode = 2;
    rich.factorAMin = 0.5f, rich.factorAMax = 2;
    rich.uniform = 0;
    rich.curve0 = {kit::Segment(0, 0.5f, 1, 1.5f, 1, 2)};
    rich.entries[0] = {0.75f, 1.25f, {kit::Segment(0, 1, 1, 0.5f, 1, 0.25f)}};
    for (int e = 1; e < 7; ++e)
        rich.entries[e] = {-0.5f * e, 0.25f * e, {kit::Segment(0, 0.1f * e, 0, 0, 1, -0.1f * e)}};
    rich.colourMin = {20, 90, 160, 30};
    rich.colourMax = {250, 120, 200, 255};
    rich.colourCurves[1] = {kit::Segment(0, 0, 0.2f, -0.2f, 1, -0.4f)};
    rich.colourCurves[3] = {kit::Segment(0, -0.1f, -0.5f, -0.8f, 1, -1)};
    kit::PropertyBlock turned;
    turned.entries[3] = {0.3f, 0.9f, {}};

    const auto quad = [](std::uint8_t reference, std::uint8_t rotation, std::uint8_t size, std::uint8_t frames) {
        kit::QuadRenderer r;
        r.referenceMode = reference, r.rotationMode = rotation, r.sizeMode = size, r.frameMode = frames;
        // Two columns, so the odd-column shift stays out of these cases; the odd variant below
        // sets three to bring it in. Five of the six atlas frames are in use.
        r.atlasRows = 3, r.atlasColumns = 2, r.frameCount = 5, r.frameRate = 30;
        r.uScroll = 0.25f, r.vScroll = -0.5f, r.uRepeat = 2, r.vRepeat = 0.5f;
        return r;
    };
    kit::QuadRenderer mirrored = quad(0, 1, 3, 3);
    mirrored.spawnScaleFlag = 1;
    mirrored.randomFrameSource = 2;
    kit::QuadRenderer odd = quad(1, 2, 2, 2);
    odd.atlasColumns = 3;

    struct Case {
        const char* what;
        kit::QuadRenderer renderer;
        // A reference, so the blocks are not copied. The temporary block of the first case lives
        // as long as the array, because brace initialisation extends its life.
        const kit::PropertyBlock& block;
        std::array<int, 4> options;
        Vec3 scale;
        std::uint32_t arrays;
        float life;
        std::uint32_t digest;
    };
    const std::uint32_t noAges = kArrayPreviousPositions, ages = noAges | kArrayAges;
    // Only the spawn-scale cases keep that array. A mirrored pool without it must give the same
    // digest as a spawn scale of one, which is why two cases share a number.
    const std::uint32_t spawnScales = ages | kArraySpawnScales;
    const Case cases[] = {
        {"the defaults", kit::QuadRenderer{}, kit::PropertyBlock{}, {0, 0, 0, 0}, {1, 1, 1}, ages, 5, 2992454309u},
        {"curves and rolls", quad(2, 1, 1, 1), rich, {0, 0, 0, 0}, {1, 1, 1}, ages, 5, 2422814666u},
        {"stretched to the step", odd, rich, {1, 0, 0, 0}, {1, 1, 1}, ages, 5, 775339812u},
        {"mirrored by the spawn scale", mirrored, rich, {0, 1, 0, 0}, {-1, -2, 1}, spawnScales, 5, 1307501455u},
        {"a spawn scale of one", mirrored, rich, {0, 1, 0, 0}, {1, 1, 1}, spawnScales, 5, 1379588526u},
        // A bank may give the flag to a pool that keeps no spawn scales: its quads take scale one.
        {"no spawn scales kept", mirrored, rich, {0, 1, 0, 0}, {-1, -2, 1}, ages, 5, 1379588526u},
        {"facing the view", quad(2, 1, 3, 0), rich, {0, 2, 1, 0}, {1, 1, 1}, ages, 5, 905263672u},
        {"looking at the camera", quad(0, 1, 1, 1), turned, {0, 2, 3, 0}, {2, 2, 2}, ages, 5, 2976642088u},
        {"relative, facing, unlimited", quad(2, 1, 1, 2), rich, {1, 2, 4, 0}, {1, 1, 1}, ages, -1, 516936216u},
        {"unlimited without ages", quad(2, 1, 1, 2), rich, {0, 0, 2, 0}, {1, 1, 1}, noAges, -1, 712962653u},
    };
    Xfm<3, float> view;
    view.LookAt({30, 40, -60}, {0, 10, 0});
    for (const Case& c : cases) {
        // Set again for each case, so that a digest does not depend on the cases before it.
        SetRandomState(1);
        const Bank bank(c.renderer, c.block);
        std::vector<float> rows(kBakedBand);
        BakePropertyBlock(bank.file.PropertyBlock(0), rows.data());
        std::vector<std::int16_t> samples(kBakedBand);
        // The texture takes fixed-point samples, so the baked rows are converted first. They are
        // declared before the renderer and outlive its use of the texture.
        for (int i = 0; i < kBakedBand; ++i)
            samples[i] = ToFixedSample(rows[i]);
        const qpBezierTexture bezier(samples.data(), kBakedSamples, kBakedRows);
        ParticleHeaderFields header{};
        header.capacity = 10;
        header.gravityFlag = 1;
        header.arrayFlags = c.arrays;
        header.stepLimitDivisor = 1;
        header.stepLimitNumerator = 100;
        header.drag = 0.5f;
        qpParticleManager modes;
        modes.Setup(header, bank.file.PropertyBlock(0));
        modes.SetDefinitionIndex(0);
        qpParticleRendererQuad built(10);
        built.InitFromDefinition(bank.Payload());
        const int keys[8] = {0, -1, -1, -1, -1, -1, -1, -1};
        built.SetTextures({}, {}, &bezier, keys);
        modes.AttachRenderer(&built);
        qpEmitterState emitter, other;
        // Only the first emitter gets the options, scale and turn of the case; the second keeps
        // the defaults and checks that the records do not mix.
        std::copy(c.options.begin(), c.options.end(), emitter.options);
        emitter.scale = c.scale;
        emitter.position = {3, -2, 7};
        // The rotation has unit length: 0.36 + 0.64 = 1.
        emitter.rotation = {0, 0.6f, 0, 0.8f};
        other.position = {-5, 1, 2};
        EmitterRecord* records[2] = {modes.AttachEmitter(&emitter), modes.AttachEmitter(&other)};
        std::vector<Vec3> positions, velocities;
        for (int i = 0; i < 4; ++i) {
            positions.push_back({float(i), 2.0f * i, -float(i)});
            velocities.push_back({10.0f * i - 15, 40, 5.0f * i});
        }
        // Lives of 5, 2.5, 5 and 10 s put particles of one age at different points of their
        // curves. With a base of -1 the four stay negative, so they are all unlimited.
        const std::vector<float> lives = {c.life, c.life * 0.5f, c.life, c.life * 2};
        for (EmitterRecord* record : records)
            modes.Spawn(record, 4, 5, positions.data(), velocities.data(), lives.data(), positions.data());
        // The view is shared state that the facing modes depend on, so it is set before the first
        // Update builds quads.
        Gx::SetViewXfm(view);
        // The digest is 32-bit FNV-1a over the raw vertex bytes of six frames in a row, so even a
        // change in the last bit of a float shows.
        std::uint32_t digest = 2166136261u;
        for (int frame = 0; frame < 6; ++frame) {
            built.ClearFrame();
            // Six updates of 1/30 s make 0.2 s, well short of the shortest life of 2.5 s, so the 2
            // x 4 particles are still there for the count of 8 at the end. At 30 atlas frames a
            // second, each update moves on by one.
            modes.Update(1.0f / 30);
            for (EmitterRecord* record : records)
                modes.Draw(record);
            const auto* bytes = reinterpret_cast<const unsigned char*>(built.Vertices().data());
            // Hashes just the quads in use; vertices past them are not part of what this frame
            // built.
            for (std::size_t i = 0; i < built.QuadsUsed() * 4 * sizeof(TriMesh::Vertex); ++i)
                digest = (digest ^ bytes[i]) * 16777619u;
        }
        EXPECT_EQ(built.QuadsUsed(), 8u) << c.what;
        EXPECT_EQ(digest, c.digest) << c.what;
        // The renderer is declared after this pool and would be destroyed first, so the pool is
        // released while both exist.
        modes.Release();
    }
}

// The depth the shaders give a point `distance` in front of the camera.
float DepthAt(const Matrix<4, 4, float>& projection, float distance)
{
    float rows[16];
    Gx::PackProjection(rows, projection);
    // The camera looks along -z, so a point in front of it has a negative z.
    const float view[4] = {0, 0, -distance, 1};
    float z = 0, w = 0;
    for (int i = 0; i < 4; ++i)
        z += view[i] * rows[8 + i], w += view[i] * rows[12 + i];
    return z / w;
}

TEST_F(QuadRendererDraw, DepthOffsetTowardsTheCameraDrawsInFrontForItsDrawOnly)
{
    qpEmitterState shown;
    EmitterRecord* record = pool.AttachEmitter(&shown);
    Spawn(record, 2, {0, 0, 0});
    renderer.ClearFrame();
    pool.Update(1.0f / 60);
    // The engine's perspective with near 1 and far 101: P22 = f / (f - n), P32 = n f / (f - n).
    Matrix<4, 4, float> projection{};
    projection.m[0][0] = projection.m[1][1] = 1;
    projection.m[2][2] = 101.0f / 100;
    projection.m[3][2] = 101.0f / 100;
    projection.m[2][3] = -1;
    Gx::SetProjectionMatrix(projection);
    // Checks the matrix and the helper against each other, 0 at the near plane and 1 at the far
    // one, before later checks rely on them.
    ASSERT_NEAR(DepthAt(projection, 1), 0, 1e-6f);
    ASSERT_NEAR(DepthAt(projection, 101), 1, 1e-6f);

    pool.Draw(record);
    // A draw without an offset must leave the projection bit for bit as it was.
    EXPECT_EQ(std::memcmp(&Gx::GetProjectionMatrix(), &projection, sizeof projection), 0);
    EXPECT_EQ(SubmittedDraws(), 1);

    // SubmittedDraws emptied the display list, so the projection is set again to be recorded in
    // the new one.
    Gx::SetProjectionMatrix(projection);
    record->depthOffset = 10;
    pool.Draw(record);
    EXPECT_EQ(std::memcmp(&Gx::GetProjectionMatrix(), &projection, sizeof projection), 0)
        << "the moved projection is popped after the draw";
    const Gx::DisplayList& list = context->GetDisplayList();
    ASSERT_GE(list.ProjectionCount(), 3u);
    // The last projection recorded is the restored one, so the moved one is second from the end:
    // set, moved, restored. The list must be read before SubmittedDraws below resets it.
    const Matrix<4, 4, float>& moved = list.ProjectionAt(list.ProjectionCount() - 2);
    // Near and far move 10 away from the camera: 11 and 111.
    EXPECT_NEAR(DepthAt(moved, 11), 0, 1e-5f);
    EXPECT_NEAR(DepthAt(moved, 111), 1, 1e-5f);
    // The unmoved projection puts distance 50 at 1.01 x (1 - 1/50), about 0.99; the moved one must
    // give a smaller depth.
    EXPECT_LT(DepthAt(moved, 50), DepthAt(projection, 50)) << "in front of what it would hide behind";
    Gx::PushProjectionMatrix();
    EXPECT_NO_THROW(Gx::PopProjectionMatrix()) << "the stack is balanced";
    // The offset changes the projection of the draw and does not add a second one.
    EXPECT_EQ(SubmittedDraws(), 1);
}

}  // namespace
