/*
 * Hooks a model into two callbacks: frame_step, run as a scene process, moves the shared idle
 * clock and poses the model, and draw_step, run by the draw tree, draws it with its own camera.
 * The constructor sets up model, clip, projection and view. Both callbacks get the object's
 * address, so it must stay where it was built.
 */
#include "ui/bkg_ui_model/bkg_ui_model.h"

#include <boost/make_shared.hpp>
#include <cmath>

#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

namespace {

constexpr float near_plane = 0.5f;
constexpr float far_plane = 100.0f;
constexpr float field_of_view = 0.785398f;
constexpr float frame_seconds = 1.0f / 60.0f;
const Ostrel::Matrix<1, 3, float> camera_target = {0.0f, 1.0f, 0.0f};

}  // namespace

float& bkg_idle_time()
{
    static float seconds = 0.0f;
    return seconds;
}

BkgUiModel::BkgUiModel(const char* model_name, Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible& parent,
                       const Ostrel::Matrix<1, 3, float>& model_position,
                       const Ostrel::Matrix<1, 3, float>& camera_position)
{
    m_node.Attach(&parent, {this, &draw_step});
    m_model = Ostrel::Model::GetByName(model_name, 0);
    const Ostrel::Reference<Ostrel::Resource>& resource = *m_model->GetResource();
    const int idle = resource->FindAnimation("Idle");
    // Both a clip and a rig are needed. Otherwise m_instance stays empty and m_duration 0, which
    // the other methods take as a model at rest.
    if (idle >= 0 && *m_model->GetRig()) {
        m_idle = Ostrel::Animation::Get(resource, idle);
        // Starts at time 0; the first frame_step moves it to the shared clock.
        m_instance = Ostrel::AnimationInstance::Create(*m_model->GetRig(), m_idle, 0.0f);
        m_duration = m_idle->GetDuration();
    }
    m_process.SetCallback({this, &frame_step});
    m_process.SetSpace(scene.Processes());
    m_transform.Identity();
    m_transform.t = model_position;
    make_projection();
    Ostrel::Xfm<3, float> camera;
    m_view.SetCamera(camera.LookAt(camera_position, camera_target));
    m_view.Update();
}

float BkgUiModel::pose_time() const
{
    return m_instance ? m_instance->GetTime() : 0.0f;
}

void BkgUiModel::make_projection()
{
    const Ostrel::Matrix<1, 2, float> size = ui_window_size();
    // Also guards the division by the height below. m_width is left as it was, so frame_step tries
    // again once the window's width differs from it.
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    m_view.SetProjection(Ostrel::Gx::MakePerspective(near_plane, far_plane, field_of_view, size.x / size.y));
    m_width = size.x;
}

void BkgUiModel::frame_step(void* self)
{
    auto& model = *static_cast<BkgUiModel*>(self);
    // m_width is the width the projection was last made for. The view is updated after a new
    // projection, as in the constructor.
    if (ui_window_size().x != model.m_width) {
        model.make_projection();
        model.m_view.Update();
    }
    // A model without a clip to loop stays at rest and leaves the shared clock alone.
    if (model.m_duration <= 0.0f)
        return;
    // A reference, so the assignment below moves the clock for every background model.
    float& seconds = bkg_idle_time();
    // In a 2 second clip, 1.99 becomes about 2.007 and wraps to 0.007. A clock left at 3.5 by a
    // longer clip is brought into range the same way, to about 1.517.
    seconds = std::fmod(seconds + frame_seconds, model.m_duration);
    // m_instance needs no test: a duration above 0 is only set after the instance is created.
    model.m_instance->SetTime(seconds);
}

void BkgUiModel::draw_step(void* self)
{
    auto& model = *static_cast<BkgUiModel*>(self);
    // Projection and view are saved here and restored in reverse order below, so nodes drawn later
    // keep the matrices they had.
    Ostrel::Gx::PushProjectionMatrix();
    Ostrel::Gx::PushViewXfm();
    Ostrel::Gx::SetProjectionMatrix(model.m_view.GetProjection());
    Ostrel::Gx::SetViewXfm(model.m_view.GetView());
    Ostrel::GfxSubsystem::SetModelTransform(model.m_transform);
    // Without an instance an empty pose is passed, and the model is drawn at rest.
    model.m_model->DrawPosed(model.m_instance ? *model.m_instance->GetPose() : Ostrel::Reference<Ostrel::Pose>());
    Ostrel::Gx::PopViewXfm();
    Ostrel::Gx::PopProjectionMatrix();
}

boost::shared_ptr<BkgUiModel> make_bkg_ui_model(const char* model_name, Ostrel::Ui::Scene& scene,
                                                Ostrel::Ui::Visible& parent,
                                                const Ostrel::Matrix<1, 3, float>& model_position,
                                                const Ostrel::Matrix<1, 3, float>& camera_position)
{
    return boost::make_shared<BkgUiModel>(model_name, scene, parent, model_position, camera_position);
}

}  // namespace tal
