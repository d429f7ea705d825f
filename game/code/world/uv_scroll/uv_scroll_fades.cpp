/*
 * Fades work on private copies: start_fade clones the model and its materials and queues one fade
 * per fragment, and update_fades lowers each frame counter and derives the alpha from it.
 */
#include "world/uv_scroll/uv_scroll.h"

#include <algorithm>

namespace tal {

namespace {

constexpr int fade_frames = 60;

}  // namespace

void uv_scroll::fade_out(const boost::weak_ptr<Ostrel::VisibleModel>& model)
{
    start_fade(model, true);
}

void uv_scroll::fade_in(const boost::weak_ptr<Ostrel::VisibleModel>& model)
{
    start_fade(model, false);
}

void uv_scroll::start_fade(const boost::weak_ptr<Ostrel::VisibleModel>& model, bool fading_out)
{
    const boost::shared_ptr<Ostrel::VisibleModel> visible = model.lock();
    if (!visible || !visible->GetModel())
        return;
    const Ostrel::Reference<Ostrel::Model> copy = Ostrel::Model::Clone(visible->GetModel());
    visible->SetModel(copy);
    for (std::uint32_t f = 0; f < copy->GetFragmentCount(); ++f) {
        const Ostrel::Reference<Ostrel::Material> material = Ostrel::Material::Clone(*copy->GetMaterial(int(f)));
        material->SetAlpha(fading_out ? 1.0f : 0.0f);
        copy->SetMaterial(int(f), material);
        m_fades.push_back(fade{model, material, fade_frames, fading_out});
    }
}

void uv_scroll::update_fades()
{
    // A fade that reached 0 in the last update has already set its final alpha; it goes before the
    // counting, which would take it below 0.
    m_fades.erase(std::remove_if(m_fades.begin(), m_fades.end(),
                                 [](const fade& f) { return f.frames_left == 0 || f.model.expired(); }),
                  m_fades.end());
    for (fade& f : m_fades) {
        --f.frames_left;
        // After 15 updates 45 frames are left, so 0.75 remains: alpha is 0.75 when fading out and
        // 0.25 when fading in.
        const float remaining = float(f.frames_left) / fade_frames;
        f.material->SetAlpha(f.fading_out ? remaining : 1.0f - remaining);
    }
}

}  // namespace tal
