#include "ui/credits_screen/credits_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ui/Font/Font.h"
#include "Ui/GlyphTexture/GlyphTexture.h"
#include "Ui/Scene/Scene.h"
#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Win/DataFile/DataFile.h"
#include "Win/File/File.h"
#include "Win/Os/Trace.h"
#include "services/controls/game_controls.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

namespace {

constexpr const char* credits_file = "credits.txt";
constexpr std::int32_t layout_width = 1280;
// The box hangs below its anchor: the first line enters from the bottom of the screen.
constexpr std::uint32_t box_flags = Ostrel::TextLayout::kTop;
constexpr float start_offset = -360.0f;
constexpr float normal_speed = 3.0f;
constexpr float fast_speed = 9.0f;
constexpr float slow_speed = 1.0f;
constexpr int rest_frames = 240;
constexpr float band_bottom = -420.0f;
constexpr float band_top = 360.0f;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t opaque = 255;

struct credit_glyph {
    float x;
    float y;
    Ostrel::Reference<Ostrel::GlyphTexture> glyph;
    // The font's first extra variant, for plain glyphs only.
    Ostrel::Reference<Ostrel::GlyphTexture> outline;
};

// A missing file is an empty text: the screen still scrolls its empty box and rests.
std::string read_credits()
{
    try {
        const Ostrel::DataFile file = Ostrel::DataFile::Open(credits_file);
        return std::string(static_cast<const char*>(file.Data()), file.Size());
    } catch (const Ostrel::File::xBase& error) {
        Ostrel::Trace("%s: %s; the credits are empty\n", credits_file, error.what());
        return {};
    }
}

Ostrel::FontSet credit_fonts()
{
    Ostrel::FontSet fonts;
    fonts.SetSlot(0, Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_Small.font"), {}, {}, {}, '*', 0);
    fonts.SetSlot(1, Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_XS.font"), {}, {}, {}, '*', 1);
    return fonts;
}

std::vector<credit_glyph> glyphs_of(const Ostrel::TextLayout& layout)
{
    std::vector<credit_glyph> glyphs;
    for (std::size_t i = 0; i < layout.GlyphCount(); ++i) {
        const Ostrel::TextLayoutGlyph& laid = layout.Glyph(i);
        if (laid.index == 0)
            continue;
        credit_glyph glyph{float(laid.x), float(laid.y), Ostrel::GlyphTexture::Get(*laid.font, laid.index, -1), {}};
        if (laid.style == 0 && laid.font->VariantCount() > 0)
            glyph.outline = Ostrel::GlyphTexture::Get(*laid.font, laid.index, 0);
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

struct credits_view {
    std::vector<credit_glyph> glyphs;
    float offset = start_offset;

    static void draw(void* self)
    {
        const credits_view& view = *static_cast<const credits_view*>(self);
        const Ostrel::Matrix<1, 2, float> size = ui_window_size();
        const float scale = std::min(size.y / 720.0f, size.x / 1280.0f);
        const float shift = std::floor(view.offset);
        for (const credit_glyph& glyph : view.glyphs) {
            const float y = glyph.y + shift;
            if (y <= band_bottom || y >= band_top)
                continue;
            Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
            place.basis.m[0][0] = scale;
            place.basis.m[1][1] = scale;
            place.t = {glyph.x * scale, y * scale};
            if (glyph.outline)
                Ostrel::GlyphTexture::Draw2D(glyph.outline.Get(), place, black, opaque);
            Ostrel::GlyphTexture::Draw2D(glyph.glyph.Get(), place, white, opaque);
        }
    }
};

float layout_height(const Ostrel::TextLayout& layout)
{
    if (layout.LineCount() == 0)
        return 0.0f;
    const Ostrel::TextBox& box = layout.LayoutBounds();
    return float(box.maxY - box.minY);
}

float scroll_speed(const game_controls& controls)
{
    if (jump_held(&controls))
        return fast_speed;
    return interact_held(&controls) ? slow_speed : normal_speed;
}

}  // namespace

void show_credits(const game_controls& controls)
{
    const std::string text = read_credits();
    Ostrel::TextLayout layout;
    {
        const Ostrel::FontSet fonts = credit_fonts();
        Ostrel::LayoutMarkupText(text.data(), text.size(), Ostrel::kNoLimit, fonts, layout_width,
                                 Ostrel::Format::kAlignCentre, box_flags, layout);
    }
    const float height = layout_height(layout);
    credits_view view{glyphs_of(layout)};
    Ostrel::Ui::Scene scene;
    Ostrel::Ui::Visible node(&scene.Layer(0)->Root(), {&view, &credits_view::draw});
    int resting = 0;
    for (;;) {
        if (view.offset < height) {
            view.offset += scroll_speed(controls);
            if (skip_pressed(&controls))
                return;
        }
        if (view.offset >= height && resting++ == rest_frames)
            return;
        ui_draw_scene(scene);
        ui_advance_frame();
    }
}

}  // namespace tal
