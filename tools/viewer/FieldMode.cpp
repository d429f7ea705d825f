/*
 * Draws a square grid of one model through a static world and a ring of half-transparent copies
 * through a second space, both feeding the same fragment sorter, to show how many models and
 * fragments each frame takes. The scene is built once; then each frame moves the floating copies,
 * sets the view, fills the sorter from both and flushes it. All motion follows the frame number,
 * and the loop has no exit of its own.
 */
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "Gfx/FragmentSorter/FragmentSorter.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Visible/Visible.h"
#include "Gfx/VisibleStaticWorld/VisibleStaticWorld_OLD_OneFrustum.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Modes.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"
#include "Win/Os/Memory.h"

namespace viewer {

namespace {

using Vec3 = Ostrel::Matrix<1, 3, float>;
using Xfm = Ostrel::Xfm<3, float>;

constexpr int kTranslucentCount = 8;
constexpr std::uint32_t kReportEvery = 30;
// The camera turns once in this many frames while it crosses the field and back.
constexpr float kTurnFrames = 240.0f;

Xfm At(const Vec3& position)
{
    Xfm xfm;
    xfm.Identity();
    xfm.t = position;
    return xfm;
}

// An unshared copy of the model drawn half transparent.
Ostrel::Reference<Ostrel::Model> SeeThrough(const Ostrel::Reference<Ostrel::Model>& model)
{
    Ostrel::Reference<Ostrel::Model> copy = Ostrel::Model::Clone(model);
    for (std::uint32_t f = 0; f < copy->GetFragmentCount(); ++f) {
        const Ostrel::Reference<Ostrel::Material>& material = *copy->GetMaterial(int(f));
        if (!material)
            continue;
        // The material is cloned before its alpha changes, so that the grid, drawn from the
        // original model, keeps its own unfaded.
        const Ostrel::Reference<Ostrel::Material> faded = Ostrel::Material::Clone(material);
        faded->SetAlpha(0.5f);
        copy->SetMaterial(int(f), faded);
    }
    return copy;
}

// Placed by the frame number, not the clock, so that a headless run sees the same path.
Xfm FieldCamera(std::uint32_t frame, float halfWidth, float height)
{
    const float turn = float(frame) / kTurnFrames * 2.0f * std::numbers::pi_v<float>;
    // Half the turning angle makes the eye swing at half the rate: from the centre to 0.8 of
    // halfWidth at frame 120, back at 240, then to the other side, so the whole path repeats after
    // 480 frames.
    const Vec3 eye = {std::sin(turn * 0.5f) * halfWidth * 0.8f, height, 0.0f};
    const Vec3 ahead = {std::sin(turn), -0.15f, -std::cos(turn)};
    Xfm camera;
    camera.LookAt(eye, eye + ahead);
    return camera;
}

}  // namespace

void ShowField(const std::string& name, std::uint32_t count)
{
    OpenWindow("Field viewer - " + name);
    const Ostrel::Reference<Ostrel::Model> model = Ostrel::Model::GetByName(name.c_str(), 0);
    const Ostrel::Mesh& mesh = **model->GetMesh();
    // Set once the model and its mesh are at hand, so a load that throws leaves it unset.
    g_started = true;

    // A square grid around the origin with a spacing of three model radii.
    const float spacing = std::max(mesh.GetRadius(), 0.01f) * 3.0f;
    // The smallest square that holds the count: 10 models give a side of 4, filled as rows of 4, 4
    // and 2.
    const std::uint32_t side = std::uint32_t(std::ceil(std::sqrt(float(count))));
    // Half the distance between the outer columns, which centres the grid: a side of 4 with a
    // spacing of 2 runs from -3 to 3. A single model gives 0 and stands at the origin.
    const float halfWidth = float(side - 1) * spacing / 2.0f;
    const Ostrel::Reference<Ostrel::VisibleStaticWorld_OLD_OneFrustum> world =
        Ostrel::VisibleStaticWorld_OLD_OneFrustum::Create();
    // The remainder picks the column and the quotient the row. Each model is yawed 0.7 radians
    // further than the one before, so neighbours face different ways.
    for (std::uint32_t i = 0; i < count; ++i) {
        Xfm placement;
        placement.YawRotation(float(i) * 0.7f);
        placement.t = {float(i % side) * spacing - halfWidth, 0.0f, float(i / side) * spacing - halfWidth};
        world->Add(placement, model);
    }

    // A few see-through copies floating above the field, bobbing.
    const Ostrel::Reference<Ostrel::Model> glass = SeeThrough(model);
    const Ostrel::Reference<Ostrel::VisibleSpace3> space = Ostrel::VisibleSpace3::Create();
    std::vector<std::unique_ptr<Ostrel::VisibleModel>> floating;
    for (int i = 0; i < kTranslucentCount; ++i) {
        // Eight copies stand 45 degrees apart on a circle of half the grid's halfWidth.
        const float angle = float(i) * 2.0f * std::numbers::pi_v<float> / kTranslucentCount;
        const Xfm placement = At({std::cos(angle) * halfWidth * 0.5f, spacing, std::sin(angle) * halfWidth * 0.5f});
        floating.emplace_back(OSTREL_NEW Ostrel::VisibleModel(space, glass, placement, placement));
    }

    const Ostrel::Reference<Ostrel::FragmentSorter> sorter = Ostrel::FragmentSorter::Create(2048, 2048, 0x20000);
    for (std::uint32_t frame = 1;; ++frame) {
        Ostrel::Gx::ClearRenderTarget(0x202830);
        Ostrel::GfxSubsystem::SetLighting(Ostrel::GfxSubsystem::DefaultLighting());
        for (int i = 0; i < kTranslucentCount; ++i) {
            Xfm moved = floating[std::size_t(i)]->GetTransform();
            // Heights swing between 0.5 and 1.5 spacings, once in about 126 frames. Each copy runs
            // 10 frames ahead of the one before it, so they do not rise together.
            moved.t.y = spacing * (1.0f + 0.5f * std::sin(float(frame + std::uint32_t(i) * 10) * 0.05f));
            floating[std::size_t(i)]->SetTransform(moved);
        }

        const float aspect = Ostrel::Gx::GetWindowWidthF() / Ostrel::Gx::GetWindowHeightF();
        // Frames count from 1, so the path starts at angle 0, over the centre and looking along
        // -z.
        const Xfm camera = FieldCamera(frame - 1, halfWidth, spacing * 0.6f);
        Ostrel::View view;
        view.SetCamera(camera);
        // Both planes scale with the scene. The floor under the radius keeps the near plane above
        // zero, and the far plane lies beyond the farthest corner, about 2.1 times halfWidth away
        // when the eye is at the end of its swing.
        view.SetProjection(Ostrel::Gx::MakePerspective(spacing * 0.05f, halfWidth * 4.0f + spacing * 10.0f,
                                                       std::numbers::pi_v<float> / 4.0f, aspect));
        view.Update();
        // Pushed here and popped in reverse after the flush, so that the status line is drawn with
        // the matrices that were set before.
        Ostrel::Gx::PushProjectionMatrix();
        Ostrel::Gx::PushViewXfm();
        Ostrel::Gx::SetProjectionMatrix(view.GetProjection());
        Ostrel::Gx::SetViewXfm(view.GetView());
        sorter->SetView(view);
        Ostrel::VisibleStaticWorld_OLD_OneFrustum::DrawStatistics statistics;
        world->Draw(sorter, &statistics);
        space->Draw(sorter);
        // Read after both draws have filled the sorter and before the flush.
        const std::uint32_t sorted =
            sorter->Count(Ostrel::FragmentSorter::kOpaque) + sorter->Count(Ostrel::FragmentSorter::kTranslucent);
        sorter->Flush();
        Ostrel::Gx::PopViewXfm();
        Ostrel::Gx::PopProjectionMatrix();

        const std::string report = Ostrel::FormatString("%s  %u of %u models drawn, %u fragments sorted", name.c_str(),
                                                        statistics.entriesDrawn, world->EntryCount(), sorted);
        DrawStatusLine(report);
        // Flushed at once, so that a run with its output piped shows each report as it comes.
        if (frame % kReportEvery == 0) {
            std::printf("frame %u: %s\n", frame, report.c_str());
            std::fflush(stdout);
        }
        Ostrel::AdvanceFrame();
    }
}

}  // namespace viewer
