// Culling and ordering the frames of a level: a static world of 2000 models on a grid and 50
// visible models in a visible space, seen by a camera that looks down on the field and turns
// from frame to frame, culled by their bounding spheres into the fragment sorter and flushed in
// depth order. The reference is the obvious loop: every model's bounding sphere tested against
// the view's six planes, the survivors' depths and models sorted nearest first with std::sort,
// and each drawn in that order as the sorter draws it. The models' material shows neither face,
// so drawing a fragment ends at once and both sides time culling and ordering; the camera looks down steeply enough
// that the visibles' distance rule keeps them all, so both sides keep the same models. Both run alternately in every
// iteration, timed in the thread's processor time; "ratio" is the engine's time over the reference's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

#include "Gfx/FragmentSorter/FragmentSorter.h"
#include "Gfx/Visible/Visible.h"
#include "Gfx/VisibleStaticWorld/VisibleStaticWorld_OLD_OneFrustum.h"
#include "Gx/Context/ThreadContext.h"
#include "model/MaterialWriter.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "thread_clock.h"

namespace {

using namespace Ostrel;
using Vec3 = Matrix<1, 3, float>;

using Clock = bench::ThreadClock;

constexpr int kStatic = 2000, kVisibles = 50, kColumns = 50;
constexpr float kSpacing = 4.0f;
constexpr int kCameraSteps = 64;

// A unit box drawn with a material that shows neither face.
std::vector<std::uint8_t> BoxBlock()
{
    tools::MeshInput box;
    for (int corner = 0; corner < 8; ++corner)
        box.positions.push_back({corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f});
    box.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    tools::MaterialInput hidden;
    hidden.faces = 0;
    tools::ResourceWriter writer;
    writer.AddModel("box", -1, writer.AddMesh(tools::WriteMesh(box).record),
                    {writer.AddMaterial(tools::WriteMaterial(hidden))});
    return writer.Write();
}

Xfm<3, float> At(const Vec3& position)
{
    Xfm<3, float> xfm;
    xfm.Identity();
    xfm.t = position;
    return xfm;
}

Vec3 GridPosition(int i)
{
    const int rows = kStatic / kColumns;
    return {(float(i % kColumns) - kColumns / 2.0f) * kSpacing, 0.0f, (float(i / kColumns) - rows / 2.0f) * kSpacing};
}

// 45 degrees high, 16:9, from 0.5 to 400 units.
Matrix<4, 4, float> Perspective()
{
    constexpr float kNear = 0.5f, kFar = 400.0f;
    const float c = 1.0f / std::tan(std::numbers::pi_v<float> / 8.0f);
    Matrix<4, 4, float> m = {};
    m.m[0][0] = c * 9.0f / 16.0f;
    m.m[1][1] = c;
    m.m[2][2] = kFar / (kFar - kNear);
    m.m[2][3] = -1.0f;
    m.m[3][2] = kNear * kFar / (kFar - kNear);
    return m;
}

// Above the field's middle, looking down at 40 degrees, turned by the step.
View CameraView(int step)
{
    const float yaw = float(step) * 2.0f * std::numbers::pi_v<float> / kCameraSteps;
    const Vec3 eye = {0.0f, 40.0f, 0.0f};
    const Vec3 ahead = {std::sin(yaw), -std::tan(40.0f * std::numbers::pi_v<float> / 180.0f), -std::cos(yaw)};
    Xfm<3, float> camera;
    camera.LookAt(eye, eye + ahead);
    View view;
    view.SetCamera(camera);
    view.SetProjection(Perspective());
    view.Update();
    return view;
}

struct PlainModel {
    Vec3 centre;
    float radius;
    const Xfm<3, float>* transform;
    BoundFragment* fragment;
};

struct PlainEntry {
    float depth;
    const PlainModel* model;
};

// Every sphere against the six planes, the survivors sorted nearest first, and each drawn.
std::size_t PlainFrame(const std::vector<PlainModel>& models, const View& view, std::vector<PlainEntry>& out)
{
    out.clear();
    const Xfm<3, float>& camera = view.GetCamera();
    const Vec3 forward = {-camera.basis.m[2][0], -camera.basis.m[2][1], -camera.basis.m[2][2]};
    const float forwardDistance = Dot(forward, camera.t);
    for (const PlainModel& m : models) {
        bool outside = false;
        for (int p = 0; p < View::kPlaneCount && !outside; ++p)
            outside =
                Dot(view.GetPlaneNormal(View::Plane(p)), m.centre) - view.GetPlaneDistance(View::Plane(p)) < -m.radius;
        if (!outside)
            out.push_back({Dot(forward, m.centre) - forwardDistance, &m});
    }
    std::sort(out.begin(), out.end(), [](const PlainEntry& a, const PlainEntry& b) { return a.depth < b.depth; });
    for (const PlainEntry& entry : out) {
        GfxSubsystem::SetModelTransform(*entry.model->transform);
        entry.model->fragment->Draw();
    }
    return out.size();
}

void StaticWorldAgainstBruteForce(benchmark::State& state)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_static_world_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        const std::vector<std::uint8_t> block = BoxBlock();
        std::ofstream(folder / "box.model", std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    }
    ::setenv("OSTREL_RESOURCE_PATH", folder.c_str(), 1);
    {
        const std::shared_ptr<Gx::ThreadContext> context = Gx::ThreadContext::MakeRef();
        const Reference<Model> box = Model::GetByName("box.model", 0);
        const Mesh& mesh = **box->GetMesh();
        const Vec3 meshCentre = {mesh.GetCenter()[0], mesh.GetCenter()[1], mesh.GetCenter()[2]};

        const Reference<VisibleStaticWorld_OLD_OneFrustum> world = VisibleStaticWorld_OLD_OneFrustum::Create();
        BoundFragment* const fragment = box->GetFragment(0)->Get();
        std::vector<Xfm<3, float>> transforms;
        for (int i = 0; i < kStatic; ++i)
            transforms.push_back(At(GridPosition(i)));
        std::vector<PlainModel> plain;
        for (int i = 0; i < kStatic; ++i) {
            world->Add(transforms[std::size_t(i)], box);
            plain.push_back({GridPosition(i) + meshCentre, mesh.GetRadius(), &transforms[std::size_t(i)], fragment});
        }
        const Reference<VisibleSpace3> space = VisibleSpace3::Create();
        std::vector<std::unique_ptr<VisibleModel>> visibles;
        for (int i = 0; i < kVisibles; ++i) {
            const Xfm<3, float> at = At(GridPosition(i * 37 % kStatic) + Vec3{0.0f, 2.0f, 1.0f});
            visibles.push_back(std::make_unique<VisibleModel>(space, box, at, at));
            plain.push_back(
                {at.t + meshCentre, visibles.back()->GetRadius(), &visibles.back()->GetTransform(), fragment});
        }
        const Reference<FragmentSorter> sorter = FragmentSorter::Create(4096, 2048, 0x20000);
        std::vector<PlainEntry> survivors;
        survivors.reserve(plain.size());

        const auto engineFrame = [&](const View& view) {
            sorter->SetView(view);
            world->Draw(sorter);
            space->Draw(sorter);
            const std::size_t kept = sorter->Count(FragmentSorter::kOpaque);
            sorter->Flush();
            return kept;
        };
        std::vector<View> views;
        for (int step = 0; step < kCameraSteps; ++step) {
            views.push_back(CameraView(step));
            if (engineFrame(views.back()) != PlainFrame(plain, views.back(), survivors)) {
                state.SkipWithError("the engine and the brute force keep different models");
                return;
            }
        }

        Clock::duration engineTime{}, referenceTime{};
        std::size_t kept = 0;
        int step = 0;
        for (auto _ : state) {
            const View& view = views[std::size_t(step++ % kCameraSteps)];
            const auto t0 = Clock::now();
            kept += engineFrame(view);
            const auto t1 = Clock::now();
            kept -= PlainFrame(plain, view, survivors);
            const auto t2 = Clock::now();
            engineTime += t1 - t0;
            referenceTime += t2 - t1;
        }
        benchmark::DoNotOptimize(kept);
        const double engineSeconds = std::chrono::duration<double>(engineTime).count();
        const double referenceSeconds = std::chrono::duration<double>(referenceTime).count();
        state.counters["ratio"] = engineSeconds / referenceSeconds;
        state.counters["engine_us"] = engineSeconds * 1e6 / double(state.iterations());
        state.counters["brute_force_us"] = referenceSeconds * 1e6 / double(state.iterations());
        state.SetLabel(
            "2000 static models and 50 visibles culled and sorted vs brute force and std::sort, drawn alike");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(StaticWorldAgainstBruteForce)->Unit(benchmark::kMicrosecond);
