/*
 * Scrolls textures through a few shared transforms: three blocks each hold an offset and four
 * channel transforms built from it. Binding a model matches its material names against the tag
 * table and stores pointers to those transforms. Each update advances the offsets, rebuilds the
 * transforms in place and hands them to the bound materials.
 */
#include "world/uv_scroll/uv_scroll.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>
#include <cstring>

namespace tal {

namespace {

// At 60 updates per second the third block takes 20 seconds to move by one texture unit.
constexpr float default_speeds[uv_scroll::block_count] = {1.0f, 1.5f, 0.05f};

struct scroll_tag {
    const char* text;
    int block;
    uv_scroll::channel channel;
};

// In the order they are tried: the first found in a material's name wins.
constexpr scroll_tag scroll_tags[] = {
    {"+Scroll_U1", 0, uv_scroll::plus_u},  {"+Scroll_V1", 0, uv_scroll::plus_v},  {"-Scroll_U1", 0, uv_scroll::minus_u},
    {"-Scroll_V1", 0, uv_scroll::minus_v}, {"+Scroll_U2", 1, uv_scroll::plus_u},  {"+Scroll_V2", 1, uv_scroll::plus_v},
    {"-Scroll_U2", 1, uv_scroll::minus_u}, {"-Scroll_V2", 1, uv_scroll::minus_v}, {"+Scroll_U3", 2, uv_scroll::plus_u},
    {"+Scroll_V3", 2, uv_scroll::plus_v},  {"-Scroll_U3", 2, uv_scroll::minus_u}, {"-Scroll_V3", 2, uv_scroll::minus_v},
};

// The transforms are overwritten where they lie because bindings point at them. The shifts must
// stay in the order of the channel enum, which indexes them.
void build_channels(uv_scroll::block& scrolled)
{
    const float o = scrolled.offset;
    const Ostrel::Matrix<1, 3, float> shifts[uv_scroll::channel_count] = {{o, 0, 0}, {0, o, 0}, {-o, 0, 0}, {0, -o, 0}};
    for (int c = 0; c < uv_scroll::channel_count; ++c) {
        scrolled.channels[c].Identity();
        scrolled.channels[c].t = shifts[c];
    }
}

}  // namespace

uv_scroll::uv_scroll()
{
    for (int b = 0; b < block_count; ++b) {
        m_blocks[b].speed = default_speeds[b];
        build_channels(m_blocks[b]);
    }
}

const Ostrel::Xfm<3, float>* uv_scroll::bind_material(const Ostrel::Material& material) const
{
    for (const scroll_tag& tag : scroll_tags)
        if (std::strstr(material.GetName(), tag.text) != nullptr)
            return &m_blocks[tag.block].channels[tag.channel];
    return nullptr;
}

void uv_scroll::bind_model(const boost::shared_ptr<Ostrel::Model>& model)
{
    for (std::uint32_t f = 0; f < model->GetFragmentCount(); ++f) {
        const Ostrel::Reference<Ostrel::Material>& material = *model->GetMaterial(int(f));
        if (const Ostrel::Xfm<3, float>* transform = bind_material(*material))
            m_bindings.push_back(binding{model, material, transform});
    }
}

void uv_scroll::update()
{
    update_fades();
    m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(),
                                    [](const binding& bound) { return bound.owner.expired(); }),
                     m_bindings.end());
    for (block& scrolled : m_blocks) {
        // One update counts as 1/60 second: at speed 1.5 an offset of 0.99 grows by 0.025 to 1.015
        // and wraps to 0.015. fmod keeps the sign, so a negative speed runs from 0 towards -1.
        scrolled.offset = std::fmod(scrolled.offset + scrolled.speed / 60.0f, 1.0f);
        build_channels(scrolled);
    }
    for (binding& bound : m_bindings)
        bound.material->SetTextureTransform(*bound.transform);
}

boost::shared_ptr<uv_scroll> make_uv_scroll()
{
    return boost::make_shared<uv_scroll>();
}

}  // namespace tal
