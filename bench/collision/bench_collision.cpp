// 200 spheres dropped onto a 10,000-triangle terrain, falling, landing and rolling over it for four
// seconds of 1/60 s steps, stepped by the engine's collision space and by Bullet's dynamics world
// (a static btBvhTriangleMeshShape and 200 sphere bodies, single precision) in the same
// iterations. Each iteration builds both scenes afresh and steps each through the whole episode.
//
// Counters: "ratio_Bullet" is the engine's time per step over Bullet's (below 1 means the
// engine is faster); "engine_us_per_step" and "bullet_us_per_step" are the times themselves;
// "engine_contacts" and "bullet_contacts" are the touching pairs per step, averaged over the
// episode, as a check that both do comparable work: the run fails when they differ by more than
// a fifth. Times are the stepping thread's processor time; the benchmark's own time is the
// engine's.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Solid/Space3.h"
#include "collision/CollisionMeshWriter.h"
#include "thread_clock.h"

namespace {

using namespace Ostrel::Solid;
using Clock = bench::ThreadClock;

constexpr float kDt = 0.016666668f;
constexpr float kGravity = -30.0f;
constexpr float kRadius = 0.5f;
constexpr int kSpheres = 200;
constexpr int kSteps = 240;
// Bullet keeps resting contacts hovering about zero distance, so a point this close counts as
// touching.
constexpr float kTouching = 0.005f;
// The engine's and Bullet's contacts per step may differ by this share before the comparison is
// void: the two integrate differently (Bullet's spheres roll), so the pairs differ a little.
constexpr double kContactTolerance = 0.2;

float Height(float x, float z)
{
    return std::sin(x * 0.3f) * std::cos(z * 0.2f) * 1.5f;
}

// 100 x 50 quads over [-50, 50] x [-50, 50], two triangles each, facing up.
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

// Ten rows of twenty, two metres above the ground, some close enough to meet as they roll.
Vector3 Start(int k)
{
    const float x = -45.0f + 4.5f * static_cast<float>(k % 20) + 0.3f * static_cast<float>(k / 20 % 2);
    const float z = -45.0f + 9.0f * static_cast<float>(k / 20);
    return {x, Height(x, z) + kRadius + 2.0f, z};
}

Vector3 StartVelocity(int k)
{
    return {static_cast<float>(k % 7) - 3.0f, 0, static_cast<float>(k % 5) - 2.0f};
}

class EngineScene {
public:
    explicit EngineScene(const CollisionMeshData& mesh)
    {
        m_space = Space3::Create(kSpheres);
        m_space->SetGravity({0, kGravity, 0});
        Ostrel::Xfm<3, float> at;
        at.Identity();
        m_ground = Object3::CreateIn(m_space, Shape::CreateMesh(&mesh), at);
        m_ground->SetMass(std::numeric_limits<float>::max());
        auto ball = Shape::CreateSphere({0, 0, 0}, kRadius);
        for (int k = 0; k < kSpheres; ++k) {
            at.t = Start(k);
            m_spheres.push_back(Object3::CreateIn(m_space, ball, at));
            m_spheres.back()->SetSlopeLimit(0.707f);
            m_spheres.back()->SetVelocity(StartVelocity(k));
            m_spheres.back()->SetCollideCallback({this, &EngineScene::OnCollide});
        }
    }

    void Step() { m_space->Step(kDt); }

    // The distinct pairs reported during the last step.
    long Touching()
    {
        std::sort(m_reported.begin(), m_reported.end());
        const auto touching = std::unique(m_reported.begin(), m_reported.end()) - m_reported.begin();
        m_reported.clear();
        return touching;
    }

private:
    // Both sides of a pair report it, and a later pass of the same step may report it again.
    static void OnCollide(void* user, const CollideInfo3& info)
    {
        auto* scene = static_cast<EngineScene*>(user);
        if (info.other == scene->m_ground.Get() || info.self < info.other)
            scene->m_reported.push_back({info.self, info.other});
    }

    Ostrel::Reference<Space3> m_space;
    Ostrel::Reference<Object3> m_ground;
    std::vector<Ostrel::Reference<Object3>> m_spheres;
    std::vector<std::pair<const Object3*, const Object3*>> m_reported;
};

// The terrain as Bullet's static triangle mesh, its tree built once.
struct BulletTerrain {
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    explicit BulletTerrain(const std::vector<tools::CollisionTriangle>& terrain)
    {
        for (const auto& t : terrain)
            triangles.addTriangle({t.v[0][0], t.v[0][1], t.v[0][2]}, {t.v[1][0], t.v[1][1], t.v[1][2]},
                                  {t.v[2][0], t.v[2][1], t.v[2][2]});
        shape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
    }
};

class BulletScene {
public:
    explicit BulletScene(BulletTerrain& terrain)
        : m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_sphere(kRadius)
    {
        m_world.setGravity({0, kGravity, 0});
        m_bodies.push_back(std::make_unique<btRigidBody>(0, nullptr, terrain.shape.get()));
        m_world.addRigidBody(m_bodies.back().get());
        btVector3 inertia;
        m_sphere.calculateLocalInertia(1, inertia);
        for (int k = 0; k < kSpheres; ++k) {
            const Vector3 at = Start(k), v = StartVelocity(k);
            btTransform transform;
            transform.setIdentity();
            transform.setOrigin({at.x, at.y, at.z});
            m_bodies.push_back(std::make_unique<btRigidBody>(1, nullptr, &m_sphere, inertia));
            m_bodies.back()->setWorldTransform(transform);
            m_bodies.back()->setLinearVelocity({v.x, v.y, v.z});
            m_world.addRigidBody(m_bodies.back().get());
        }
    }

    ~BulletScene()
    {
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
    }

    // One internal step of exactly kDt.
    void Step() { m_world.stepSimulation(kDt, 0); }

    // The pairs whose manifold holds a touching point after the step.
    long Touching() const
    {
        long touching = 0;
        for (int i = 0; i < m_dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = m_dispatcher.getManifoldByIndexInternal(i);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
                if (manifold->getContactPoint(p).getDistance() <= kTouching) {
                    ++touching;
                    break;
                }
        }
        return touching;
    }

private:
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btSphereShape m_sphere;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

void CollisionStepEngineVsBullet(benchmark::State& state)
{
    const auto terrain = Terrain();
    tools::CollisionMeshOptions options;
    options.gridLevels = 2;
    options.radiusLimit = 0.6f;
    const std::vector<std::uint8_t> bytes = tools::WriteCollisionMesh(terrain, options);
    const CollisionMeshData mesh = CollisionMeshData::Open(bytes.data(), bytes.size(), "terrain");
    BulletTerrain bulletTerrain(terrain);

    Clock::duration engineTime{}, bulletTime{};
    long engineContacts = 0, bulletContacts = 0;
    for (auto _ : state) {
        EngineScene engine(mesh);
        BulletScene bullet(bulletTerrain);
        Clock::duration engineEpisode{};
        for (int step = 0; step < kSteps; ++step) {
            const auto t0 = Clock::now();
            engine.Step();
            const auto t1 = Clock::now();
            bullet.Step();
            const auto t2 = Clock::now();
            engineEpisode += t1 - t0;
            bulletTime += t2 - t1;
            engineContacts += engine.Touching();
            bulletContacts += bullet.Touching();
        }
        engineTime += engineEpisode;
        state.SetIterationTime(std::chrono::duration<double>(engineEpisode).count());
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    const double engineSeconds = std::chrono::duration<double>(engineTime).count();
    const double bulletSeconds = std::chrono::duration<double>(bulletTime).count();
    state.SetLabel("collision space step vs Bullet's dynamics world");
    state.counters["ratio_Bullet"] = engineSeconds / bulletSeconds;
    state.counters["engine_us_per_step"] = engineSeconds * 1e6 / steps;
    state.counters["bullet_us_per_step"] = bulletSeconds * 1e6 / steps;
    state.counters["engine_contacts"] = static_cast<double>(engineContacts) / steps;
    state.counters["bullet_contacts"] = static_cast<double>(bulletContacts) / steps;
    if (std::abs(static_cast<double>(engineContacts - bulletContacts)) >
        kContactTolerance * static_cast<double>(bulletContacts))
        state.SkipWithError("the engine and Bullet do not meet the same contacts");
}
BENCHMARK(CollisionStepEngineVsBullet)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
