#pragma once
// Texture scrolling of tagged materials and material fades, one object per level, updated once
// per frame by the world. A material whose name holds one of the twelve scroll tags ("+Scroll_U1"
// and the like) moves its texture coordinates along the tag's direction at the speed of the tag
// digit's block. A fade takes a visible model's materials to transparent or back over 60 frames.
// Game thread only.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <deque>

#include "Gfx/Material/Material.h"
#include "Gfx/Model/Model.h"
#include "Gfx/Visible/Visible.h"
#include "Win/Math/Xfm.h"

namespace tal {

class uv_scroll {
public:
    enum channel { plus_u, plus_v, minus_u, minus_v, channel_count };

    struct block {
        float speed;       // texture units per second
        float offset = 0;  // in [0, 1), or (-1, 0] for a negative speed
        Ostrel::Xfm<3, float> channels[channel_count];
    };
    static constexpr int block_count = 3;

    uv_scroll();
    uv_scroll(const uv_scroll&) = delete;
    uv_scroll& operator=(const uv_scroll&) = delete;

    // Binds every tagged material of the model for as long as the pointer's owner lives: the
    // pointer shares the count of whoever holds the model.
    void bind_model(const boost::shared_ptr<Ostrel::Model>& model);
    // The shared channel transform the material's name tags, or null for an untagged material.
    const Ostrel::Xfm<3, float>* bind_material(const Ostrel::Material& material) const;

    void set_speed_1(float speed) { m_blocks[0].speed = speed; }
    void set_speed_2(float speed) { m_blocks[1].speed = speed; }

    // The visible model gets a copy of its model with copies of its materials, so that nobody
    // else who draws the model fades with it; the copies stay after the fade. Nothing happens for
    // a visible model that is gone or has no model.
    void fade_out(const boost::weak_ptr<Ostrel::VisibleModel>& model);
    void fade_in(const boost::weak_ptr<Ostrel::VisibleModel>& model);

    // Fades, then texture scrolling.
    void update();

    const block& scroll_block(int index) const { return m_blocks[index]; }
    std::size_t binding_count() const { return m_bindings.size(); }
    std::size_t fade_count() const { return m_fades.size(); }

private:
    struct binding {
        boost::weak_ptr<Ostrel::Model> owner;
        Ostrel::Reference<Ostrel::Material> material;
        const Ostrel::Xfm<3, float>* transform;
    };

    // Counted in whole frames, so that a fade ends on its 60th update.
    struct fade {
        boost::weak_ptr<Ostrel::VisibleModel> model;
        Ostrel::Reference<Ostrel::Material> material;
        int frames_left;
        bool fading_out;
    };

    void start_fade(const boost::weak_ptr<Ostrel::VisibleModel>& model, bool fading_out);
    void update_fades();

    block m_blocks[block_count];
    std::deque<binding> m_bindings;
    std::deque<fade> m_fades;
};

boost::shared_ptr<uv_scroll> make_uv_scroll();

}  // namespace tal
