// One collision step of 200 spheres resting on a 10,000-triangle terrain, against the same scene
// stepped by brute force (every pair of spheres, every sphere against every triangle, the same
// deepest-contact passes and pushes) in the same iterations. "speedup" is the brute-force time
// over the space's time; "ns_per_object" is the space's cost per sphere and step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "Solid/Space3.h"
#include "collision/CollisionMeshWriter.h"

namespace {

using namespace Ostrel::Solid;

constexpr float kDt = 0.016666668f;
constexpr float kGravity = -30.0f;
constexpr float kRadius = 0.5f;
constexpr int kSpheres = 200;

float Height(float x, float z)
{
    return std::sin(x * 0.3f) * std::cos(z * 0.2f) * 1.5f;
}

// 100 x 50 quads over [-50, 50] x [-50, 50], two triangles each.
std::vector<tools::CollisionTriangle> Terrain()
{
    std::vector<tools::CollisionTriangle> out;
    auto vertex = [](int i, int j, float* v) {
        v[0] = -50.0f + i;
        v[2] = -50.0f + 2.0f * j;
        v[1] = Height(v[0], v[2]);
    };
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 50; ++j) {
            tools::CollisionTriangle a, b;
            vertex(i, j, a.v[0]);
            vertex(i, j + 1, a.v[1]);
            vertex(i + 1, j + 1, a.v[2]);
            vertex(i, j, b.v[0]);
            vertex(i + 1, j + 1, b.v[1]);
            vertex(i + 1, j, b.v[2]);
            out.push_back(a);
            out.push_back(b);
        }
    return out;
}

Vector3 Start(int k)
{
    const float x = -45.0f + 4.5f * static_cast<float>(k % 20);
    const float z = -45.0f + 9.0f * static_cast<float>(k / 20);
    return {x, Height(x, z) + kRadius + 0.5f, z};
}

struct Scene {
    std::vector<std::uint8_t> bytes;
    CollisionMeshData mesh;
    Ostrel::Reference<Space3> space;
    Ostrel::Reference<Object3> ground;
    std::vector<Ostrel::Reference<Object3>> spheres;

    explicit Scene(const std::vector<tools::CollisionTriangle>& terrain)
    {
        tools::CollisionMeshOptions options;
        options.gridLevels = 2;
        options.radiusLimit = 0.6f;
        bytes = tools::WriteCollisionMesh(terrain, options);
        mesh = CollisionMeshData::Open(bytes.data(), bytes.size(), "terrain");
        space = Space3::Create(200);
        space->SetGravity({0, kGravity, 0});
        Ostrel::Xfm<3, float> at;
        at.Identity();
        ground = Object3::CreateIn(space, Shape::CreateMesh(&mesh), at);
        ground->SetMass(std::numeric_limits<float>::max());
        auto ball = Shape::CreateSphere({0, 0, 0}, kRadius);
        for (int k = 0; k < kSpheres; ++k) {
            at.t = Start(k);
            spheres.push_back(Object3::CreateIn(space, ball, at));
            spheres.back()->SetSlopeLimit(0.707f);
        }
    }
};

// The reference: the same motion and the same contact passes, with every candidate tested.
struct BruteForce {
    std::vector<tools::CollisionTriangle> triangles;
    std::vector<Vector3> position, velocity;

    explicit BruteForce(std::vector<tools::CollisionTriangle> terrain) : triangles(std::move(terrain))
    {
        for (int k = 0; k < kSpheres; ++k) {
            position.push_back(Start(k));
            velocity.push_back({0, 0, 0});
        }
    }

    void Step()
    {
        for (int k = 0; k < kSpheres; ++k) {
            velocity[k].y += kGravity / 60;
            position[k] += velocity[k] * kDt;
        }
        for (int k = 0; k < kSpheres; ++k)
            for (int pass = 0; pass < 5; ++pass) {
                float depth = 0;
                Vector3 normal{};
                int other = -1;
                for (int j = 0; j < kSpheres; ++j) {
                    if (j == k)
                        continue;
                    const Vector3 v = position[k] - position[j];
                    const float dist = Ostrel::Length(v);
                    if (dist < 2 * kRadius && 2 * kRadius - dist > depth) {
                        depth = 2 * kRadius - dist;
                        normal = dist > 0 ? v / dist : Vector3{0, 0, 1};
                        other = j;
                    }
                }
                for (const auto& t : triangles) {
                    bool face;
                    const Vector3 q = ClosestPointOnTriangle(position[k], {t.v[0][0], t.v[0][1], t.v[0][2]},
                                                             {t.v[1][0], t.v[1][1], t.v[1][2]},
                                                             {t.v[2][0], t.v[2][1], t.v[2][2]}, face);
                    const Vector3 v = position[k] - q;
                    const float dist = Ostrel::Length(v);
                    if (dist < kRadius && kRadius - dist > depth) {
                        depth = kRadius - dist;
                        normal = dist > 0 ? v / dist : Vector3{0, 1, 0};
                        other = kSpheres;
                    }
                }
                if (other < 0)
                    break;
                const float push = depth + 0.03f * kDt;
                if (other == kSpheres) {
                    position[k].y += push * normal.y;
                    velocity[k].y = std::max(velocity[k].y, 0.0f);
                    velocity[k] *= 0.9f;
                } else {
                    position[k] += normal * (push / 2);
                    position[other] -= normal * (push / 2);
                }
            }
    }
};

void StepGridAgainstBruteForce(benchmark::State& state)
{
    const auto terrain = Terrain();
    Scene scene(terrain);
    BruteForce brute(terrain);
    for (int settle = 0; settle < 60; ++settle) {
        scene.space->Step(kDt);
        brute.Step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration grid{}, reference{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.space->Step(kDt);
        const auto t1 = Clock::now();
        brute.Step();
        const auto t2 = Clock::now();
        grid += t1 - t0;
        reference += t2 - t1;
    }
    const double gridSeconds = std::chrono::duration<double>(grid).count();
    state.SetLabel("Space3::Step");
    state.counters["ratio_brute_force"] = gridSeconds / std::chrono::duration<double>(reference).count();
    state.counters["speedup"] = std::chrono::duration<double>(reference).count() / gridSeconds;
    state.counters["ns_per_object"] = gridSeconds * 1e9 / (static_cast<double>(state.iterations()) * kSpheres);
    state.counters["grid_us_per_step"] = gridSeconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(StepGridAgainstBruteForce)->Unit(benchmark::kMillisecond);

} // namespace
