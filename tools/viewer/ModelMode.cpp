/*
 * Shows one model in a window, still or animated, in an endless loop. Loading comes first, and a
 * missing animation or rig throws before g_started is set. The loop then runs on one clock,
 * seconds, which drives both the circling light and the pose and moves on after each frame. Camera
 * distance, clip planes and the light's path are multiples of the mesh's radius, so tiny and huge
 * models fill the view alike.
 */
#include <cmath>
#include <numbers>

#include "Gfx/Animation/AnimationInstance.h"
#include "Gfx/Model/Model.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Modes.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"

namespace viewer {

namespace {

using Vec3 = Ostrel::Matrix<1, 3, float>;

// The default lights, with a warm point light circling the model at its height once every four
// seconds, reaching a little past the model.
Ostrel::GfxSubsystem::Lighting CirclingLight(const Vec3& centre, float radius, float seconds)
{
    Ostrel::GfxSubsystem::Lighting lighting = Ostrel::GfxSubsystem::DefaultLighting();
    const float angle = seconds * std::numbers::pi_v<float> / 2.0f;
    // Slot 1 is replaced and the other default lights stay. At one second the angle is pi / 2,
    // which puts the light at z + 1.5 radii, outside the bounding sphere.
    lighting.lights[1] = {{centre.x + std::cos(angle) * radius * 1.5f, centre.y,
                           centre.z + std::sin(angle) * radius * 1.5f, radius * 2.0f},
                          {1.0f, 0.45f, 0.2f, 0.5f}};
    return lighting;
}

}  // namespace

bool ShowsModel(const std::string& name)
{
    return name.ends_with(".model");
}

void ShowModel(const std::string& name, const std::string& animationName)
{
    OpenWindow("Model viewer - " + name);
    const Ostrel::Reference<Ostrel::Model> model = Ostrel::Model::GetByName(name.c_str(), 0);
    Ostrel::Reference<Ostrel::AnimationInstance> instance;
    if (!animationName.empty()) {
        const Ostrel::Reference<Ostrel::Resource>& resource = *model->GetResource();
        const int index = resource->FindAnimation(animationName.c_str());
        if (index < 0)
            Ostrel::ThrowFormat("\"%s\" has no animation \"%s\"", name.c_str(), animationName.c_str());
        // The instance is created from the rig, so a model without one can be shown still but not
        // animated.
        if (!*model->GetRig())
            Ostrel::ThrowFormat("\"%s\" has no rig to play \"%s\" on", name.c_str(), animationName.c_str());
        instance = Ostrel::AnimationInstance::Create(*model->GetRig(), Ostrel::Animation::Get(resource, index), 0.0f);
    }
    g_started = true;

    const Ostrel::Mesh& mesh = **model->GetMesh();
    const Vec3 centre = {mesh.GetCenter()[0], mesh.GetCenter()[1], mesh.GetCenter()[2]};
    // The floor keeps the near and far planes apart for a mesh of radius 0, since both are
    // multiples of it.
    const float radius = std::max(mesh.GetRadius(), 0.01f);
    Ostrel::Xfm<3, float> camera;
    camera.LookAt(centre + Vec3{0.0f, radius * 0.5f, radius * 3.0f}, centre);
    Ostrel::Xfm<3, float> placement;
    placement.Identity();
    float seconds = 0.0f;
    for (;;) {
        Ostrel::Gx::ClearRenderTarget(0x202830);
        Ostrel::GfxSubsystem::SetLighting(CirclingLight(centre, radius, seconds));

        Ostrel::Gx::PushProjectionMatrix();
        Ostrel::Gx::PushViewXfm();
        const float aspect = Ostrel::Gx::GetWindowWidthF() / Ostrel::Gx::GetWindowHeightF();
        // The camera sits about 3.04 radii from the centre, so the bounding sphere spans depths of
        // roughly 2.04 to 4.04 radii, well inside the planes at 0.1 and 10.
        Ostrel::Gx::SetProjectionMatrix(
            Ostrel::Gx::MakePerspective(radius * 0.1f, radius * 10.0f, std::numbers::pi_v<float> / 4.0f, aspect));
        Ostrel::Gx::SetViewXfm(Ostrel::InverseXfm(camera));
        Ostrel::GfxSubsystem::SetModelTransform(placement);
        if (instance) {
            instance->SetTime(seconds);
            model->DrawPosed(*instance->GetPose());
        } else {
            model->Draw();
        }
        Ostrel::Gx::PopViewXfm();
        Ostrel::Gx::PopProjectionMatrix();

        DrawStatusLine(Ostrel::FormatString("%s  %s  %u fragments", name.c_str(), animationName.c_str(),
                                            model->GetFragmentCount()));
        Ostrel::AdvanceFrame();
        seconds += Ostrel::Gx::GetFrameTime();
    }
}

}  // namespace viewer
