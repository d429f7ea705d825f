// A frame of particles: 20,000 live particles in three pools, each pool's update moving them under
// gravity, drag and the step cap and its renderer building one quad per particle. Two references,
// plain structure-of-arrays loops doing the same integration (with compaction by life), each
// writing four vertices per particle: "ratio_plain_fixed_quads" against one that writes a fixed
// quad of constant colour round each position, "ratio_plain_facing_quads" against one that builds
// what the engine builds for these pools (facing the camera, sized and coloured per particle by
// its random values and its age, with its atlas cell). Each is the engine's time over the
// reference's, measured side by side in the same iterations, per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "ParticleSystem/Manager/qpParticleManager.h"
#include "ParticleSystem/QuadRenderer/qpParticleRendererQuad.h"
#include "d3d11/recording.h"
#include "thread_clock.h"

namespace {

using namespace Ostrel;
using Vec3 = qpParticleManager::Vec3;

constexpr int kPools = 3;
constexpr int kPerPool = 6667;
// Room above the live particles for the tenth an update may cut, within one mesh's quads.
constexpr std::uint32_t kCapacity = 7500;
constexpr float kFrame = 1.0f / 60;
constexpr float kDrag = 0.2f;
constexpr float kStepCap = 50;

Vec3 Velocity(int i)
{
    return {std::sin(float(i)) * 80, 150 + float(i % 97), std::cos(float(i)) * 80};
}

struct EnginePools {
    EnginePools()
    {
        ParticleHeaderFields header{};
        header.capacity = kCapacity;
        header.gravityFlag = 1;
        header.arrayFlags = kArrayPreviousPositions | kArrayAges;
        header.stepLimitDivisor = 1;
        header.stepLimitNumerator = kStepCap;
        header.drag = kDrag;
        for (int p = 0; p < kPools; ++p) {
            pools[p].Init(header);
            pools[p].SetDefinitionIndex(p);
            renderers[p] = std::make_unique<qpParticleRendererQuad>(kCapacity);
            const int keys[8] = {p, -1, -1, -1, -1, -1, -1, -1};
            renderers[p]->SetTextures({}, {}, nullptr, keys);
            pools[p].AttachRenderer(renderers[p].get());
            EmitterRecord* record = pools[p].AttachEmitter(&emitter);
            std::vector<Vec3> positions(kPerPool, Vec3{0, 0, 0}), velocities(kPerPool);
            for (int i = 0; i < kPerPool; ++i)
                velocities[i] = Velocity(i);
            const std::vector<float> lives(kPerPool, 1e6f);
            pools[p].Spawn(record, kPerPool, 1e6f, positions.data(), velocities.data(), lives.data(), positions.data());
        }
    }
    ~EnginePools()
    {
        for (qpParticleManager& pool : pools)
            pool.Release();
    }

    void Frame()
    {
        for (int p = 0; p < kPools; ++p) {
            renderers[p]->ClearFrame();
            pools[p].Update(kFrame);
        }
    }

    qpEmitterState emitter;
    qpParticleManager pools[kPools];
    std::unique_ptr<qpParticleRendererQuad> renderers[kPools];
};

// The reference: the same integration, with compaction by life, in structure-of-arrays loops.
// With Facing false it writes each particle a fixed quad of constant colour round its position;
// with Facing true it writes what the engine's renderer writes for these pools: a quad facing the
// camera, sized by the particle's own random factors, its random colour plus the colour curve at
// its normalised age, and its atlas cell, which keeps each particle's age and random values.
template <bool Facing>
struct PlainParticles {
    static constexpr int kSamples = 64;
    static constexpr int kCells = 4;

    PlainParticles()
    {
        for (int i = 0; i < kPools * kPerPool; ++i) {
            const Vec3 v = Velocity(i % kPerPool);
            px.push_back(0), py.push_back(0), pz.push_back(0);
            vx.push_back(v.x), vy.push_back(v.y), vz.push_back(v.z);
            life.push_back(1e6f);
            if constexpr (Facing) {
                age.push_back(0), initial.push_back(1e6f);
                sizeA.push_back(1 + float(i % 7) / 7), sizeB.push_back(1 + float(i % 5) / 5);
                for (int c = 0; c < 4; ++c)
                    colour[c].push_back(float((i * (c + 3)) % 256) / 255);
            }
        }
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < kSamples; ++k)
                colourRows[c][k] = 0.5f * float(k) / kSamples - 0.25f;
        vertices.resize(px.size() * 4);
    }

    void Frame()
    {
        const float ay = -190 * kFrame, k = kDrag * kFrame;
        std::size_t w = 0;
        for (std::size_t r = 0; r < px.size(); ++r) {
            const float l = life[r] - kFrame;
            if (l <= 0)
                continue;
            life[w] = l;
            float x = vx[r] * kFrame, y = (vy[r] + ay) * kFrame, z = vz[r] * kFrame;
            const float s = std::sqrt(x * x + y * y + z * z);
            if (s != 0) {
                const float scale = std::min(s - k * s, kStepCap) / s;
                x *= scale, y *= scale, z *= scale;
            }
            vx[w] = x / kFrame, vy[w] = y / kFrame, vz[w] = z / kFrame;
            px[w] = px[r] + x, py[w] = py[r] + y, pz[w] = pz[r] + z;
            if constexpr (Facing) {
                age[w] = age[r] + kFrame, initial[w] = initial[r];
                sizeA[w] = sizeA[r], sizeB[w] = sizeB[r];
                for (int c = 0; c < 4; ++c)
                    colour[c][w] = colour[c][r];
            }
            ++w;
        }
        if constexpr (Facing)
            BuildFacingQuads(w);
        else
            BuildFixedQuads(w);
    }

    void BuildFixedQuads(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            static constexpr float kCorners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
            TriMesh::Vertex* out = &vertices[i * 4];
            for (const auto& c : kCorners)
                *out++ = {px[i] + c[0], py[i] + c[1], pz[i], c[2], 1 - c[3], 1, 1, 1, 1};
        }
    }

    void BuildFacingQuads(std::size_t n)
    {
        // A camera looking down at 30 degrees: its right and up axes.
        const Vec3 right{1, 0, 0}, up{0, 0.866f, 0.5f};
        static constexpr float kCellU[kCells + 1] = {0, 0.25f, 0.5f, 0.75f, 1};
        for (std::size_t i = 0; i < n; ++i) {
            const float u = age[i] / initial[i];
            const int sample = std::clamp(static_cast<int>(u * kSamples), 0, kSamples - 1);
            float rgba[4];
            for (int c = 0; c < 4; ++c)
                rgba[c] = std::clamp(colour[c][i] + colourRows[c][sample], 0.0f, 1.0f);
            const int cell = static_cast<int>(age[i] * 12) % kCells;
            const float us[2] = {kCellU[cell], kCellU[cell + 1]}, vs[2] = {0, 1};
            const float sx = sizeA[i], sy = sizeB[i];
            TriMesh::Vertex* out = &vertices[i * 4];
            for (int corner = 0; corner < 4; ++corner) {
                const float cx = corner & 1 ? sx : -sx, cy = corner & 2 ? -sy : sy;
                *out++ = {px[i] + cx * right.x + cy * up.x,
                          py[i] + cx * right.y + cy * up.y,
                          pz[i] + cx * right.z + cy * up.z,
                          us[corner & 1],
                          vs[corner >> 1],
                          rgba[0],
                          rgba[1],
                          rgba[2],
                          rgba[3]};
            }
        }
    }

    std::vector<float> px, py, pz, vx, vy, vz, life;
    std::vector<float> age, initial, sizeA, sizeB, colour[4];
    float colourRows[4][kSamples];
    std::vector<TriMesh::Vertex> vertices;
};

// A digest of every quad of fresh pools after a fixed number of frames, so that a change meant to
// be only faster can be seen to build the same vertices bit for bit.
std::uint32_t QuadDigest()
{
    EnginePools engine;
    for (int frame = 0; frame < 30; ++frame)
        engine.Frame();
    std::uint32_t digest = 2166136261u;
    for (const auto& renderer : engine.renderers) {
        const auto& vertices = renderer->Vertices();
        std::vector<unsigned char> bytes(vertices.size() * sizeof(TriMesh::Vertex));
        std::memcpy(bytes.data(), vertices.data(), bytes.size());
        for (const unsigned char b : bytes)
            digest = (digest ^ b) * 16777619u;
    }
    return digest;
}

void ParticleFrameAgainstPlainLoop(benchmark::State& state)
{
    platform::d3d11::InstallBackend(std::make_shared<platform::d3d11::Recorder>());
    {
        const auto context = Gx::ThreadContext::MakeRef();
        EnginePools engine;
        PlainParticles<false> fixedQuads;
        PlainParticles<true> facingQuads;
        // Processor time of this thread: the sides are timed one by one on a busy machine.
        using Clock = bench::ThreadClock;
        Clock::duration engineTime{}, fixedTime{}, facingTime{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            engine.Frame();
            const auto t1 = Clock::now();
            fixedQuads.Frame();
            const auto t2 = Clock::now();
            facingQuads.Frame();
            const auto t3 = Clock::now();
            benchmark::DoNotOptimize(engine.renderers[0]->Vertices().data());
            benchmark::DoNotOptimize(fixedQuads.vertices.data());
            benchmark::DoNotOptimize(facingQuads.vertices.data());
            engineTime += t1 - t0;
            fixedTime += t2 - t1;
            facingTime += t3 - t2;
        }
        state.SetLabel("20,000 particles moved and built into quads");
        const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        state.counters["ratio_plain_fixed_quads"] = seconds(engineTime) / seconds(fixedTime);
        state.counters["ratio_plain_facing_quads"] = seconds(engineTime) / seconds(facingTime);
        int live = 0;
        for (const qpParticleManager& pool : engine.pools)
            live += pool.LiveCount();
        state.counters["live"] = live;
        state.counters["quad_digest"] = QuadDigest();
    }
    platform::d3d11::InstallBackend(nullptr);
}

}  // namespace

BENCHMARK(ParticleFrameAgainstPlainLoop)->Unit(benchmark::kMillisecond);
