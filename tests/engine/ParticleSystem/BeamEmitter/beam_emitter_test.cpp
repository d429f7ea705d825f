// Beam emitters on the recording backend: phases and their blend, colour modules, lightning,
// the ribbon's vertices and draw, and child effects following the first beam.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "ParticleSystem/BeamEmitter/qpParticleEmitterBeam.h"
#include "ParticleSystem/EffectFile/ParticleEffectFile.h"
#include "ParticleSystem/Factory/qpEmitterFactory.h"
#include "ParticleSystem/QuadRenderer/qpParticleRendererQuad.h"
#include "Win/Hash/Random.h"
#include "d3d11/recording.h"
#include "engine/ParticleSystem/DrawProbe/draw_probe.h"
#include "particle/ParticleBankWriter.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;
using Vec3 = qpParticleManager::Vec3;

// Builds beam emitters from definitions written in the test, ticks them and reads back the first
// beam's state, the ribbon's vertices or the recorded draws. A definition is an ordered list of
// modules in which a phase marker opens a section: what follows belongs to that phase until the
// next marker. Phase 1 opens, 2 is the main phase, 3 closes, and 4 is what a beam shows once it
// has ended. Make and Keep turn the definition into bytes and an emitter, Tick advances it, and
// SubmittedDraws executes what Draw recorded and counts it.
kit::Value Phase(std::uint32_t phase, float duration = 0, float blend = 0)
{
    return kit::BeamPhase(phase, duration, blend);
}

kit::Value Width(float width)
{
    return kit::BeamWidth(kit::ScalarConstant(width));
}

// A straight beam from the origin to `end` in the main phase, its width fixed in place.
kit::BeamEmitter Straight(Vec3 end, float width, std::uint32_t points = 2, std::uint32_t beams = 1)
{
    kit::BeamEmitter beam;
    beam.facingMode = 0;
    beam.pointsPerBeam = points;
    beam.beams = beams;
    // A length of 1 takes the ribbon all the way to its end point. Modules apply in order, so one
    // appended by a test, such as a length of 0.5, replaces the value given here.
    beam.modules = {Phase(2), kit::BeamEnd(kit::VectorConstant({end.x, end.y, end.z})), Width(width),
                    kit::BeamLength(kit::ScalarConstant(1))};
    return beam;
}

// Keeps the thread context, the particle pool and each test's emitters together with the bytes
// they were made from.
class BeamEmitter : public testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes the random values, such as those of the lightning, the same in each
        // run.
        SetRandomState(5);
        platform::d3d11::InstallBackend(recorder);
        context = Gx::ThreadContext::MakeRef();
        ParticleHeaderFields header{};
        header.capacity = 100;
        header.stepLimitDivisor = 1;
        header.stepLimitNumerator = 1e6f;
        pool.Init(header);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of their making: emitters before the context, the
        // context before the backend.
        emitters.clear();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
    }

    // The cast relies on the factory making this type for a beam's definition. The result stays
    // valid when more emitters are made, since the vector holds pointers.
    qpParticleEmitterBeam& Make(const kit::BeamEmitter& beam)
    {
        return static_cast<qpParticleEmitterBeam&>(*Keep(beam, nullptr));
    }

    // The returned reference points into the vector, so it is good only until the next emitter is
    // added or removed.
    std::unique_ptr<qpParticleEmitterBase>& Keep(const kit::Emitter& emitter, qpParticleManager* on)
    {
        // The bytes are kept as long as the emitters, so the pointer handed to the factory stays
        // valid. Growth of the outer vector moves the inner ones without moving their bytes.
        definitions.push_back(kit::WriteEmitterDefinition(emitter));
        emitters.push_back(CreateEmitterFromDefinition(definitions.back().data(), on));
        return emitters.back();
    }

    // The draw calls the frame executes.
    int SubmittedDraws()
    {
        recorder->ClearLog();
        context->Submit();
        int draws = 0;
        for (const std::string& line : recorder->Log())
            draws += line.starts_with("Deferred") && line.find(" Draw") != std::string::npos;
        // Returns the display list and each GPU client to the start of a frame, so that the next
        // call in the same test counts only what was recorded since.
        context->GetDisplayList().Reset();
        for (unsigned client = 0; client < context->GetGlobalContext()->GetGpuClientCount(); ++client)
            context->GetGlobalContext()->GetGpuClient(client).beginFrame(context->GetClientThreadData(client));
        return draws;
    }

    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::ThreadContext> context;
    qpParticleManager pool;
    std::vector<std::vector<std::uint8_t>> definitions;
    std::vector<std::unique_ptr<qpParticleEmitterBase>> emitters;
};

TEST_F(BeamEmitter, TimedPhasesPlayOnceAndEndTheEmitter)
{
    kit::BeamEmitter definition;
    definition.modules = {Width(9), Phase(1, 1), Width(1), Phase(2, 2), Width(2), Phase(3, 1), Width(3)};
    auto& beam = Make(definition);
    EXPECT_EQ(beam.EmitterState(), qpParticleEmitterBeam::kIdle);
    struct Step {
        int ticks;  // of a quarter second each
        std::uint32_t phase;
        float width;
    };
    // Ends of phases at beam times 1, 3 and 4; a width before the first marker never applies.
    for (const Step& step : {Step{4, 1, 1}, Step{8, 2, 2}, Step{4, 3, 3}, Step{1, 4, 3}}) {
        // The phases last 4 seconds, or 16 ticks; a quarter second is exact in binary, so the sums
        // have no rounding. A tick that ends right on a boundary still shows the phase it began
        // in. The 17th tick finds phase 4 but still counts as running and keeps width 3, and the
        // 18th makes the emitter idle.
        for (int i = 0; i < step.ticks; ++i) {
            beam.Tick(0.25f);
            EXPECT_EQ(beam.EmitterState(), qpParticleEmitterBeam::kRunning);
        }
        EXPECT_EQ(beam.Beam(0).phase, step.phase) << "at beam time " << beam.BeamTime();
        EXPECT_EQ(beam.Beam(0).width, step.width) << "at beam time " << beam.BeamTime();
    }
    EXPECT_TRUE(beam.IsActive());
    beam.Tick(0.25f);
    EXPECT_EQ(beam.EmitterState(), qpParticleEmitterBeam::kIdle);
    EXPECT_FALSE(beam.IsActive());
    EXPECT_EQ(beam.LiveParticleCount(), 0);
}

TEST_F(BeamEmitter, StoppingClosesOnlyWhereAClosingPhaseExists)
{
    struct Case {
        std::vector<kit::Value> modules;
        qpParticleEmitterBeam::State afterStop;
        std::uint32_t phase;
    };
    const Case cases[] = {
        {{Phase(2), Width(1)}, qpParticleEmitterBeam::kIdle, 4},
        // A closing phase without duration never ends.
        {{Phase(2), Width(1), Phase(3), Width(2)}, qpParticleEmitterBeam::kClosing, 3},
    };
    for (const Case& c : cases) {
        kit::BeamEmitter definition;
        definition.modules = c.modules;
        auto& beam = Make(definition);
        beam.Tick(0.1f);
        EXPECT_EQ(beam.Beam(0).phase, 2u) << "no opening phase: main at once";
        beam.Activate(false);
        // Five seconds of ticks, so that a closing phase that did end would have done so by now.
        for (int i = 0; i < 50; ++i)
            beam.Tick(0.1f);
        EXPECT_EQ(beam.EmitterState(), c.afterStop);
        EXPECT_EQ(beam.Beam(0).phase, c.phase);
        EXPECT_EQ(beam.IsActive(), c.afterStop == qpParticleEmitterBeam::kClosing);
    }
}

TEST_F(BeamEmitter, ABlendedPhaseStartsAtThePhaseBeforeAndReachesItsOwnValues)
{
    kit::BeamEmitter definition;
    // The main phase has no duration and blends over 2 seconds.
    definition.modules = {Phase(1, 1), Width(1), Phase(2, 0, 2), Width(3)};
    auto& beam = Make(definition);
    std::vector<float> widths;
    for (int i = 0; i < 14; ++i) {
        beam.Tick(0.25f);
        widths.push_back(beam.Beam(0).width);
    }
    EXPECT_EQ(widths[3], 1.0f);
    EXPECT_EQ(widths[4], 1.0f) << "phase 2 starts at beam time 1 with phase 1's result";
    // widths[4] is the first tick of the main phase, so widths[8] is one second into the blend, 1
    // + 0.5 x (3 - 1) = 2, and widths[12] reaches the phase's own 3.
    EXPECT_FLOAT_EQ(widths[8], 2.0f);
    EXPECT_FLOAT_EQ(widths[12], 3.0f);
    EXPECT_FLOAT_EQ(widths[13], 3.0f);
}

// A blend time below 0 (a damaged bank) carries a phase's colour past the phase before's; its
// bytes stop at the ends of their range.
TEST_F(BeamEmitter, BlendedColoursStopAtTheEndsOfTheByteRange)
{
    const auto colour = [](std::uint8_t v) { return kit::BeamColour(0, kit::ColourConstant({v, v, v, v})); };
    // The sixth tick is 0.25 s into phase 2. A blend of 2 gives the share 0.25 / 2 = 0.125, and
    // 31.875 is cut to 31. A blend of -1 gives -0.25, which leads to -63.75 and 318.75, held at 0
    // and 255.
    const struct {
        float blend;
        std::uint8_t before, own, expected;
    } cases[] = {
        {2, 0, 255, 31},    // 255 - 0.875 x 255
        {-1, 0, 255, 0},    // 255 - 1.25 x 255
        {-1, 255, 0, 255},  // 1.25 x 255
    };
    for (const auto& c : cases) {
        kit::BeamEmitter definition;
        definition.modules = {Phase(1, 1), colour(c.before), Phase(2, 0, c.blend), colour(c.own)};
        auto& beam = Make(definition);
        // A quarter of a second into phase 2.
        for (int i = 0; i < 6; ++i)
            beam.Tick(0.25f);
        EXPECT_EQ(beam.Beam(0).colour, (BeamColour{c.expected, c.expected, c.expected, c.expected}))
            << c.blend << ", " << int(c.before) << " to " << int(c.own);
    }
}

TEST_F(BeamEmitter, ColourModulesMultiplyAddModuloAndClampChannels)
{
    kit::BeamEmitter definition = Straight({1, 0, 0}, 1);
    definition.modules.push_back(kit::BeamColour(0, kit::ColourConstant({200, 200, 200, 255})));
    definition.modules.push_back(kit::BeamColour(1, kit::ColourConstant({100, 0, 100, 0})));
    definition.modules.push_back(kit::BeamColourChannel(1, 1, kit::ScalarConstant(0.5f)));
    auto& beam = Make(definition);
    beam.Tick(0.1f);
    // Whole colours add modulo 256, so 200 + 100 = 300 comes out as 44. A single channel is
    // clamped instead: green, 200 plus half of 255, passes the end and stops at 255.
    EXPECT_EQ(beam.Beam(0).colour, (BeamColour{44, 255, 44, 255}));
    const TriMesh::Vertex& v = beam.Ribbon().Vertices()[0];
    EXPECT_FLOAT_EQ(v.r, 44 / 255.0f);
    EXPECT_FLOAT_EQ(v.g, 1.0f);
    EXPECT_FLOAT_EQ(v.a, 1.0f);
}

TEST_F(BeamEmitter, LightningJagsTheInnerPointsAtItsInterval)
{
    for (float interval : {0.0f, 0.1f}) {
        // Five points put index 2 in the middle and 0 and 4 at the ends, which must not move.
        kit::BeamEmitter definition = Straight({8, 0, 0}, 1, 5);
        definition.modules.push_back(
            kit::Lightning(kit::ScalarConstant(interval), kit::ScalarConstant(1), kit::ScalarConstant(1)));
        auto& beam = Make(definition);
        std::vector<int> changes;
        for (int frame = 0; frame < 60; ++frame) {
            const Vec3 before = beam.Ribbon().Offset(0, 2);
            beam.Tick(1.0f / 60);
            if (!(beam.Ribbon().Offset(0, 2) == before))
                changes.push_back(frame);
            EXPECT_TRUE(beam.Ribbon().Offset(0, 0) == (Vec3{0, 0, 0}));
            EXPECT_TRUE(beam.Ribbon().Offset(0, 4) == (Vec3{0, 0, 0}));
        }
        if (interval == 0) {
            EXPECT_EQ(changes.size(), 60u) << "every frame";
            continue;
        }
        ASSERT_GE(changes.size(), 9u);
        ASSERT_LE(changes.size(), 10u);
        // A tenth of a second is six frames of 1/60. The sum of the frame times is not exact, so a
        // change may fall one frame early or late.
        for (std::size_t i = 1; i < changes.size(); ++i)
            EXPECT_NEAR(changes[i] - changes[i - 1], 6, 1) << "once a tenth of a second";
    }
}

TEST_F(BeamEmitter, StraightRibbonsAreStripsOfQuadsDrawnInOneCall)
{
    auto& beam = Make(Straight({4, 0, 0}, 2, 3, 2));
    beam.SetPosition({0, 0, 1});
    beam.Tick(0.1f);
    // Three points make two segments per beam, each with four vertices of its own and two
    // triangles: 2 x 2 x 4 = 16 vertices and 8 triangles for the two beams.
    ASSERT_EQ(beam.Ribbon().Vertices().size(), 16u);
    EXPECT_EQ(beam.Ribbon().Mesh()->GetTriangleCount(), 8u);
    // Each quad runs around its edge, and the point between two segments appears in both. The z
    // values stay 0 although the emitter sits at z = 1, so its position is not part of the
    // vertices.
    const Vec3 expected[8] = {{0, 1, 0}, {2, 1, 0}, {2, -1, 0}, {0, -1, 0},
                              {2, 1, 0}, {4, 1, 0}, {4, -1, 0}, {2, -1, 0}};
    for (int beamIndex = 0; beamIndex < 2; ++beamIndex)
        for (int i = 0; i < 8; ++i) {
            const TriMesh::Vertex& v = beam.Ribbon().Vertices()[beamIndex * 8 + i];
            EXPECT_NEAR(v.x, expected[i].x, 1e-5f) << "vertex " << beamIndex * 8 + i;
            EXPECT_NEAR(v.y, expected[i].y, 1e-5f) << "vertex " << beamIndex * 8 + i;
            EXPECT_NEAR(v.z, expected[i].z, 1e-5f) << "vertex " << beamIndex * 8 + i;
        }

    beam.Draw();
    EXPECT_EQ(SubmittedDraws(), 0) << "no renderer, no draw";
    kit::ParticleBank bank;
    bank.renderers.push_back(kit::QuadRenderer{});
    const std::vector<std::uint8_t> bytes = kit::WriteParticleBank(bank);
    const ParticleEffectFile file = ParticleEffectFile::Open(bytes.data(), bytes.size(), "test.pfb");
    qpParticleRendererQuad renderer(0);
    renderer.InitFromDefinition(file.RendererPayload(0));
    beam.SetRenderer(&renderer);
    EXPECT_EQ(renderer.UserCount(), 1u);
    beam.Draw();
    EXPECT_EQ(SubmittedDraws(), 1);
    // The renderer is a local and ends before the beam, which lives until TearDown, so it is
    // detached here.
    beam.SetRenderer(nullptr);
    EXPECT_EQ(renderer.UserCount(), 0u);
}

TEST_F(BeamEmitter, AnEndBehindTheStartTurnsTheRibbonHalfATurn)
{
    auto& beam = Make(Straight({-3, 0, 0}, 1));
    beam.Tick(0.1f);
    const std::vector<TriMesh::Vertex>& v = beam.Ribbon().Vertices();
    EXPECT_NEAR(v[0].x, 0, 1e-5f);
    EXPECT_NEAR(v[1].x, -3, 1e-5f);
    EXPECT_NEAR(v[2].x, -3, 1e-5f);
    // Only the amount of the width is compared, since the half turn may swap the two sides.
    EXPECT_NEAR(std::fabs(v[0].y - v[3].y), 1, 1e-5f);
}

TEST_F(BeamEmitter, AWidthFacingTheCameraLiesAcrossTheLineOfSight)
{
    // The camera sits where the negated view translation points, seen from the beam.
    for (const Vec3 camera : {Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        Xfm<3, float> view;
        view.Identity();
        // With no rotation, a translation of -10 times the vector puts the camera at 10 times that
        // vector.
        view.t = camera * -10.0f;
        Gx::SetViewXfm(view);
        kit::BeamEmitter definition = Straight({4, 0, 0}, 2);
        definition.facingMode = 1;
        auto& beam = Make(definition);
        beam.Tick(0.1f);
        const std::vector<TriMesh::Vertex>& v = beam.Ribbon().Vertices();
        // Vertices 0 and 3 are the two sides of the ribbon at its start. Their difference has the
        // ribbon's width as its length, and a dot product of 0 means it is square to the line of
        // sight.
        const Vec3 across{v[0].x - v[3].x, v[0].y - v[3].y, v[0].z - v[3].z};
        EXPECT_NEAR(Length(across), 2, 1e-5f) << "camera " << camera.y << ", " << camera.z;
        EXPECT_NEAR(across.x * camera.x + across.y * camera.y + across.z * camera.z, 0, 1e-5f)
            << "camera " << camera.y << ", " << camera.z;
    }
}

TEST_F(BeamEmitter, ChildEffectsFollowTheFirstBeamsEnd)
{
    kit::BeamEmitter definition = Straight({4, 0, 0}, 1, 2, 2);
    definition.modules.push_back(kit::BeamStart(kit::VectorConstant({2, 0, 0})));
    definition.modules.push_back(kit::BeamLength(kit::ScalarConstant(0.5f)));
    definition.modules.push_back(kit::EffectReference(1, 1, 0, 0));
    definition.modules.push_back(kit::EffectReference(2, 0, 0, 0));
    auto& beam = Make(definition);
    // The two effect references were appended last, so their indices are the last two of the list.
    const int started = static_cast<int>(definition.modules.size()) - 2;
    for (int m : {started, started + 1}) {
        kit::FanEmitter fan;
        fan.rate = {60, 0};
        auto child = std::move(Keep(fan, &pool));
        // The pointer was moved out just before, so this removes an empty entry and leaves the
        // child to be owned by the beam.
        emitters.pop_back();
        // Stopped first, so that a child found active after the tick was started by the beam.
        child->Activate(false);
        beam.SetModuleChild(m, std::move(child));
    }
    beam.SetPosition({10, 0, 0});
    beam.SetScale({2, 2, 2});
    beam.Tick(0.1f);
    qpParticleEmitterBase& child = *beam.ModuleChild(started);
    EXPECT_TRUE(child.IsActive());
    // Halfway from (2, 0, 0) to (4, 0, 0), scaled by 2, from the emitter's position.
    EXPECT_NEAR(child.Pending().t.x, 16, 1e-4f);
    EXPECT_FALSE(beam.ModuleChild(started + 1)->IsActive()) << "start mode 2 is never started by the beam";
    // The start at 2, scaled by 2, plus the emitter's 10.
    EXPECT_NEAR(beam.ModuleChild(started + 1)->Pending().t.x, 14, 1e-4f) << "attached to the start";
}

TEST_F(BeamEmitter, ChildEffectsAreDrawnWithTheBeamEvenWithoutARibbon)
{
    kit::BeamEmitter definition = Straight({4, 0, 0}, 1);
    definition.modules.push_back(kit::EffectReference(1, 1, 0, 0));
    auto& beam = Make(definition);
    std::vector<int> drawn;
    beam.SetModuleChild(static_cast<int>(definition.modules.size()) - 1, std::make_unique<DrawProbe>(drawn, 7));
    beam.Tick(0.1f);
    beam.Draw();
    // One entry means that the child was drawn exactly once, although the beam was given no
    // renderer.
    EXPECT_EQ(drawn, std::vector<int>{7});
}

}  // namespace
