/*
 * Scrolls the laid-out credits up the window in a blocking loop with a scene of its own. The loop
 * in show_credits moves the offset held in credits_view, and the node's delegate reads the same
 * object to place the glyphs, so the two share that state without copying it.
 */
#include "ui/credits_screen/credits_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Ui/GlyphTexture/GlyphTexture.h"
#include "Ui/Scene/Scene.h"
#include "services/controls/game_controls.h"
#include "ui/credits_screen/credits_text.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

namespace {

constexpr float start_offset = -360.0f;
constexpr float normal_speed = 3.0f;
constexpr float fast_speed = 9.0f;
constexpr float slow_speed = 1.0f;
constexpr int rest_frames = 240;
// The band reaches 60 units below the starting offset of -360, so a glyph is already drawn shortly
// before its place gets there; glyphs outside the band cost no draw call.
constexpr float band_bottom = -420.0f;
constexpr float band_top = 360.0f;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t opaque = 255;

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
            // The outline goes first so that the white glyph covers its middle.
            if (glyph.outline)
                Ostrel::GlyphTexture::Draw2D(glyph.outline.Get(), place, black, opaque);
            Ostrel::GlyphTexture::Draw2D(glyph.glyph.Get(), place, white, opaque);
        }
    }
};

float scroll_speed(const game_controls& controls)
{
    // Jump is tested first, so it wins when both buttons are held.
    if (jump_held(&controls))
        return fast_speed;
    return interact_held(&controls) ? slow_speed : normal_speed;
}

}  // namespace

void show_credits(const game_controls& controls)
{
    credits_text text = lay_out_credits(read_credits());
    const float height = text.height;
    credits_view view{std::move(text.glyphs)};
    Ostrel::Ui::Scene scene;
    // The node keeps a pointer to the view, so the view is declared earlier and destroyed later
    // than the node.
    Ostrel::Ui::Visible node(&scene.Layer(0)->Root(), {&view, &credits_view::draw});
    int resting = 0;
    for (;;) {
        if (view.offset < height) {
            // A height of 600 takes 320 frames at normal speed, from -360 to 600 in steps of 3.
            view.offset += scroll_speed(controls);
            if (skip_pressed(&controls))
                return;
        }
        // The counter moves only once the end is reached. It is compared before it is raised, so
        // 240 resting frames are drawn before the return.
        if (view.offset >= height && resting++ == rest_frames)
            return;
        ui_draw_scene(scene);
        ui_advance_frame();
    }
}

}  // namespace tal
