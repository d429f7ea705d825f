#pragma once
// A dark textured quad laid on the ground under an entity: each frame a ray 7 units down from the
// anchor finds the ground; without an anchor, ground within reach or a level it shows nothing.

#include <boost/shared_ptr.hpp>
#include <limits>

#include "Gfx/Process/Process.h"
#include "Gfx/Visible/Visible.h"
#include "Gx/Texture/Texture.h"
#include "Solid/Space3.h"

namespace tal {

class blob_shadow {
public:
    static constexpr float no_anchor = std::numeric_limits<float>::infinity();
    static constexpr float ray_length = 7.0f;
    // The anchor stands this far above the point it is given; the quad this far above the ground.
    static constexpr float anchor_lift = 0.15f;
    static constexpr float quad_lift = 0.0375f;
    static constexpr float quad_size = 1.5f;

    // Loads "Shadow02.texture"; in no level until enter_world.
    blob_shadow();
    blob_shadow(const blob_shadow&) = delete;
    blob_shadow& operator=(const blob_shadow&) = delete;

    void enter_world(const Ostrel::Reference<Ostrel::ProcessSpace>& process_space,
                     const Ostrel::Reference<Ostrel::VisibleSpace3>& visible_space,
                     const Ostrel::Reference<Ostrel::Solid::Space3>& collision_space);
    void leave_world();
    void set_anchor(const Ostrel::Matrix<1, 3, float>& p);
    void set_scale(float s) { m_scale = s; }
    // The per-frame step: places the quad where the ray meets the ground.
    void update();

    const Ostrel::VisibleFunction& visible() const { return m_visible; }
    const Ostrel::Reference<Ostrel::Texture>& texture() const { return m_texture; }

private:
    static void draw(void* self, const Ostrel::View& view);
    static void process(void* self) { static_cast<blob_shadow*>(self)->update(); }
    void hide();

    Ostrel::VisibleFunction m_visible;
    Ostrel::Reference<Ostrel::Texture> m_texture;
    Ostrel::Reference<Ostrel::Solid::Space3> m_collision_space;
    Ostrel::Process m_process;
    Ostrel::Matrix<1, 3, float> m_anchor{no_anchor, 0, 0};
    float m_scale = 1.0f;
};

boost::shared_ptr<blob_shadow> make_blob_shadow();

}  // namespace tal
