/*
 * Turns one laid-out page into a list of drawable glyphs and reveals that list from the front.
 * set_text refills the list and rewinds the count, step raises the count by the current speed, and
 * draw paints as many glyphs as shown_glyphs allows. Both callbacks are static and get their
 * object back through the pointer registered in the constructor.
 */
#include "ui/cinematic_dialog/cinematic_dialog_text.h"

#include <algorithm>

#include "ui/cinematic_dialog/cinematic_scale.h"

namespace tal {

namespace {

constexpr std::uint32_t plain_colour = 0xFFFFFF;
constexpr std::uint32_t marked_colour = 0xFF0000;
constexpr std::uint32_t opaque = 255;

}  // namespace

CinematicDialogText::CinematicDialogText(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent)
    : Control(scene, parent),
      m_process(scene.Processes(), {this, &CinematicDialogText::step})
{
    Node().SetDelegate({this, &CinematicDialogText::draw});
}

void CinematicDialogText::set_text(const Ostrel::TextLayout& page)
{
    // This also restores the normal speed, so a speed_up lasts for one page only.
    clear();
    m_glyphs.reserve(page.GlyphCount());
    for (std::size_t i = 0; i < page.GlyphCount(); ++i) {
        const Ostrel::TextLayoutGlyph& laid = page.Glyph(i);
        Ostrel::Reference<Ostrel::GlyphTexture> texture;
        // Glyph 0 gets no texture but keeps its place in the list, so it takes typing time
        // although draw skips it.
        if (laid.index != 0)
            texture = Ostrel::GlyphTexture::Get(*laid.font, laid.index, -1);
        m_glyphs.push_back(
            {float(laid.x), float(laid.y), std::move(texture), laid.style != 0 ? marked_colour : plain_colour});
    }
}

void CinematicDialogText::clear()
{
    m_glyphs.clear();
    m_typed = 0.0f;
    m_speed = normal_speed;
}

std::size_t CinematicDialogText::shown_glyphs() const
{
    // The fast speed steps past the last glyph.
    return std::min(std::size_t(m_typed), m_glyphs.size());
}

void CinematicDialogText::step(void* self)
{
    CinematicDialogText& text = *static_cast<CinematicDialogText*>(self);
    // The count may overshoot once: ten glyphs at the fast speed go 4, 8, 12 and then stay at 12.
    if (text.m_typed < float(text.m_glyphs.size()))
        text.m_typed += text.m_speed;
}

void CinematicDialogText::draw(void* self)
{
    CinematicDialogText& text = *static_cast<CinematicDialogText*>(self);
    const float scale = cinematic_scale();
    const Ostrel::Matrix<1, 2, float> origin = text.Node().WorldTransform().t;
    for (std::size_t i = 0; i < text.shown_glyphs(); ++i) {
        const glyph& g = text.m_glyphs[i];
        if (!g.texture)
            continue;
        Ostrel::Ui::Xfm2 place = scaled_xfm(scale);
        place.t = {(origin.x + g.x) * scale, (origin.y + g.y) * scale};
        Ostrel::GlyphTexture::Draw2D(g.texture.Get(), place, g.colour, opaque);
    }
}

}  // namespace tal
