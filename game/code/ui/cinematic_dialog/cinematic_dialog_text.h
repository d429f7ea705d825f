#pragma once
// The cutscene's text, typed out glyph by glyph: a page's glyphs with their textures and colours,
// and how many of them show, which grows by the typing speed each frame.

#include <vector>

#include "Gfx/Process/Process.h"
#include "Ui/Control/Control.h"
#include "Ui/GlyphTexture/GlyphTexture.h"
#include "Ui/TextLayout/TextLayout.h"

namespace tal {

class CinematicDialogText : public Ostrel::Ui::Control {
public:
    static constexpr float normal_speed = 1.0f;
    static constexpr float fast_speed = 4.0f;

    // Under the parent node; it types in the scene's process space.
    CinematicDialogText(Ostrel::Ui::Scene& scene, Ostrel::Ui::Visible* parent);

    // The page's glyphs, none typed yet, at the normal speed.
    void set_text(const Ostrel::TextLayout& page);
    void clear();
    void speed_up() { m_speed = fast_speed; }
    bool typing_finished() const { return std::size_t(m_typed) >= m_glyphs.size(); }

    float typed() const { return m_typed; }
    float speed() const { return m_speed; }
    std::size_t glyph_count() const { return m_glyphs.size(); }
    // The glyphs the draw shows.
    std::size_t shown_glyphs() const;

private:
    struct glyph {
        float x;
        float y;
        Ostrel::Reference<Ostrel::GlyphTexture> texture;
        std::uint32_t colour;
    };

    static void step(void* self);
    static void draw(void* self);

    std::vector<glyph> m_glyphs;
    float m_typed = 0.0f;
    float m_speed = normal_speed;
    Ostrel::Process m_process;
};

}  // namespace tal
