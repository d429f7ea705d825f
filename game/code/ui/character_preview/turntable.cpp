/*
 * Keeps a posed 3-D preview animated, turned and drawn inside a 2-D screen. The constructor fixes
 * the camera and registers step with the scene's processes, which advances the idle clock; attach
 * registers draw, which swaps in the preview's own projection and view and hands the current pose
 * to draw_models. Both callbacks hold a raw pointer to the object, so it must stay at one address.
 * turntable_step changes only the angle and the turned transform, which the next draw picks up.
 * The free functions below load rigs, clips, skins and worn items for the previews.
 */
#include "ui/character_preview/turntable.h"

#include <cmath>

#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "services/items/items.h"
#include "services/save_data/save_game_data.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/wardrobe/wardrobe.h"

namespace tal {

namespace {

constexpr float near_plane = 0.5f;
constexpr float far_plane = 100.0f;
// An eighth of a turn in radians, that is 45 degrees.
constexpr float field_of_view = 0.7853982f;
// 2 pi as a float, a little above the real one.
constexpr double full_turn = 6.2831854820251465;

const preview_point look_target = {0.0f, 1.0f, 0.0f};

// Restores the caller's projection and view, also when drawing throws.
struct pushed_projection_and_view {
    // Each push here has its pop in the destructor. Copying is deleted because a second destructor
    // would pop matrices that belong to the caller.
    pushed_projection_and_view()
    {
        Ostrel::Gx::PushProjectionMatrix();
        Ostrel::Gx::PushViewXfm();
    }
    ~pushed_projection_and_view()
    {
        Ostrel::Gx::PopViewXfm();
        Ostrel::Gx::PopProjectionMatrix();
    }
    pushed_projection_and_view(const pushed_projection_and_view&) = delete;
    pushed_projection_and_view& operator=(const pushed_projection_and_view&) = delete;
};

Ostrel::Xfm<3, float> placed_at(const preview_point& position)
{
    Ostrel::Xfm<3, float> transform;
    transform.Identity();
    transform.t = position;
    return transform;
}

}  // namespace

// Until play_idle is called there is no instance and the length is 0, so a step or a draw that
// comes earlier finds nothing to advance or pose. Both transforms start alike, which matches angle
// 0.
turntable::turntable(Ostrel::Ui::Scene& scene, const preview_point& position, const preview_point& camera,
                     idle_clock clock)
    : m_clock(clock),
      m_stage(Ostrel::Model::GetByName("Char_Creation.model", 0)),
      m_process(scene.Processes(), {this, &turntable::step}),
      m_turned(placed_at(position)),
      m_base(placed_at(position))
{
    // A 1280 x 720 window gives an aspect of about 1.78.
    const Ostrel::Matrix<1, 2, float> window = ui_window_size();
    m_view.SetProjection(Ostrel::Gx::MakePerspective(near_plane, far_plane, field_of_view, window.x / window.y));
    Ostrel::Xfm<3, float> eye;
    eye.LookAt(camera, look_target);
    m_view.SetCamera(eye);
    m_view.Update();
}

turntable::~turntable() = default;

void turntable::attach(Ostrel::Ui::Visible* parent)
{
    Attach(parent, {this, &turntable::draw});
}

// A null clip is accepted and gives length 0, which idle_step reads as a stopped clock.
void turntable::play_idle(const Ostrel::Reference<Ostrel::Animation>& idle, const Ostrel::Reference<Ostrel::Rig>& rig)
{
    m_idle = idle;
    m_instance = Ostrel::AnimationInstance::Create(rig, idle, 0.0f);
    m_duration = idle ? idle->GetDuration() : 0.0f;
    m_time = 0.0f;
}

void turntable::idle_step()
{
    // A clip of no length (or none) keeps the clock at its start rather than dividing by zero.
    if (m_duration > 0.0f)
        m_time = std::fmod(m_time + time_step, m_duration);
    // Only the sampled time is moved back, not m_time, so the offset does not build up: 0.5 is
    // sampled as 0.49999, while 0 stays 0. The wrap above keeps the remainder, so a 1 second clip
    // at 0.99 goes on at about 0.0067 instead of restarting at 0.
    float clip_time = m_time;
    if (m_clock == idle_clock::nudged)
        clip_time = m_time - 0.00001f > 0.0f ? m_time - 0.00001f : 0.0f;
    if (m_instance)
        m_instance->SetTime(clip_time);
}

void turntable_step(turntable& preview, bool right)
{
    const float step = right ? turntable::turn_step : -turntable::turn_step;
    // Turning right from 6.27 gives 6.34, which wraps to about 0.057. fmod keeps the sign, so
    // turning left from 0 gives -0.07 and the angle may lie anywhere between minus and plus one
    // full turn.
    const float a = float(std::fmod(double(preview.m_angle + step), full_turn));
    preview.m_angle = a;
    Ostrel::Matrix<3, 3, float>& basis = preview.m_turned.basis;
    // The rotation about the vertical axis is rebuilt from the angle each time, so rounding errors
    // do not pile up in the matrix. The translation is left alone, which makes the character turn
    // on the spot.
    basis.m[0][0] = std::cos(a);
    basis.m[0][1] = 0.0f;
    basis.m[0][2] = -std::sin(a);
    basis.m[1][0] = 0.0f;
    basis.m[1][1] = 1.0f;
    basis.m[1][2] = 0.0f;
    basis.m[2][0] = std::sin(a);
    basis.m[2][1] = 0.0f;
    basis.m[2][2] = std::cos(a);
}

void turntable::draw(void* self)
{
    turntable& preview = *static_cast<turntable*>(self);
    const pushed_projection_and_view pushed;
    Ostrel::Gx::SetProjectionMatrix(preview.m_view.GetProjection());
    Ostrel::Gx::SetViewXfm(preview.m_view.GetView());
    Ostrel::GfxSubsystem::SetModelTransform(preview.m_base);
    Ostrel::GfxSubsystem::SetModelTransform(preview.m_turned);
    // draw_models takes a reference, so the null pose used before play_idle needs an object that
    // outlives the expression.
    static const Ostrel::Reference<Ostrel::Pose> no_pose;
    preview.draw_models(preview.m_instance ? *preview.m_instance->GetPose() : no_pose);
}

void turntable::step(void* self)
{
    static_cast<turntable*>(self)->idle_step();
}

Ostrel::Reference<Ostrel::Model> load_rigged_model(const char* name, const Ostrel::Reference<Ostrel::Rig>& rig)
{
    const Ostrel::Reference<Ostrel::Model> model = Ostrel::Model::GetByName(name, 0);
    model->SetRig(rig);
    return model;
}

Ostrel::Reference<Ostrel::Animation> idle_clip(const Ostrel::Model& store_model)
{
    const Ostrel::Reference<Ostrel::Resource>& resource = *store_model.GetResource();
    const int index = resource->FindAnimation("Idle");
    if (index < 0)
        return {};
    return Ostrel::Animation::Get(resource, index);
}

void put_skin_on(const Ostrel::Model& model, const Ostrel::Reference<Ostrel::Texture>& skin)
{
    for (std::uint32_t fragment = 0; fragment < model.GetFragmentCount(); ++fragment)
        (*model.GetMaterial(int(fragment)))->SetDiffuse(0xFFFFFFFF, skin, 1, 1);
}

// The scan does not stop at the first hit, so several worn items of one category are all reported.
// Callers that add models depend on this order for their drawing order.
void for_each_worn_clothing(const save_game_data* slot, const boost::function<void(int category, int item)>& function)
{
    for (int category = 0; category < item_category_count(); ++category)
        if (is_wearable_category(category))
            for (int item = 0; item < item_count(category); ++item)
                if ((slot_item_state(slot, category, item) & item_worn) != 0)
                    function(category, item);
}

bool body_part_equipped(const save_game_data* slot, int species, int part)
{
    // Body parts of all species lie one after another in a single category. With 4 parts per
    // species, part 1 of species 2 would be item 9.
    return (slot_item_state(slot, body_category, species * parts_per_species() + part) & item_worn) != 0;
}

}  // namespace tal
