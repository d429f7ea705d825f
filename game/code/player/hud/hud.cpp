/*
 * Loads the pictures, meshes, font and arrow model of the in-game display once, then draws them in
 * one of three arrangements: normal level, boss level or completed level. Each arrangement calls
 * smaller drawing methods. Numbers are laid out before they are drawn, since the bounds of their
 * glyphs decide where the pictures beside them go. Meter meshes get two of their vertices
 * rewritten just before drawing. The boss meter's slide counter and the arrow's yaw carry over
 * from one call to the next, so those advance per call and not by elapsed time.
 */
#include "player/hud/hud.h"

#include <boost/make_shared.hpp>
#include <numbers>

#include "Gx/Lighting/Lighting.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/Window/Window.h"
#include "Ui/TextLayout/DrawText.h"
#include "player/basis/basis.h"
#include "player/camera/window_ratio.h"
#include "player/hud/hud_motion.h"
#include "player/hud/meter_fill.h"
#include "player/hud/number_text.h"

namespace tal {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t opaque = 255;
// The longest fixed text, "Stage Complete", has 14 characters and fits.
constexpr std::uint32_t text_glyph_limit = 17;
constexpr std::uint32_t meter_triangles = 2;
// Has to match the number of icons the constructor loads, as it bounds the index in
// draw_ability_icon.
constexpr int ability_count = 5;

// The arrow's own view looks down at it from above and in front.
constexpr Ostrel::Matrix<1, 3, float> arrow_eye = {0.0f, 8.0f, 7.0f};
constexpr Ostrel::Matrix<1, 3, float> arrow_position = {0.0f, 3.8f, 0.0f};
constexpr float arrow_scale = 0.3f;

// Each piece of content gives the loading screen its chance to move on once it is loaded: the
// pieces together take longer than a frame the first time.
template <class Loaded>
Loaded stepped(Loaded loaded, const boost::function<void()>& show_progress)
{
    // An empty function is allowed and means nobody is waiting; calling it unchecked would throw.
    if (show_progress)
        show_progress();
    return loaded;
}

Ostrel::Reference<Ostrel::Image> image(const char* name, const boost::function<void()>& show_progress)
{
    return stepped(Ostrel::Image::GetByName(name), show_progress);
}

Ostrel::Reference<Ostrel::TriMesh> meter_mesh(const meter_quad& quad)
{
    // Both triangles share the diagonal from vertex 0 to vertex 2, so the quad's corners must be
    // given in order around its edge.
    const std::uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    return Ostrel::TriMesh::Create(std::uint32_t(quad.size()), quad.data(), meter_triangles, triangles);
}

Ostrel::Xfm<2, float> placed_at(float x, float y)
{
    Ostrel::Xfm<2, float> placement;
    // Only the translation is assigned below, so the rest has to be the identity first.
    placement.Identity();
    placement.t = {x, y};
    return placement;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. The fill
// meshes measure their textures, the missing glyph comes from the font and the text offset from
// the coin image, so each of those sources has to be declared before its user. Both meters start
// with an empty fill.
hud::hud(const boost::function<void()>& show_progress)
    : m_background_portal(image("background_portal.image", show_progress)),
      m_bling_small(image("bling_small.image", show_progress)),
      m_bling_large(image("bling_large.image", show_progress)),
      m_coin(image("coin.image", show_progress)),
      m_heart_meter(image("heart_meter.image", show_progress)),
      m_boss_meter(image("boss_meter.image", show_progress)),
      m_ability_icons{image("abilityShoes.image", show_progress), image("abilitySpring.image", show_progress),
                      image("abilityMagnet.image", show_progress), image("abilityHeart.image", show_progress),
                      image("abilityExplosion.image", show_progress)},
      m_icon_coins(image("iconCoins.image", show_progress)),
      m_icon_clock(image("iconClock.image", show_progress)),
      m_long_banner(image("longBanner.image", show_progress)),
      m_score_container(image("scoreContainer.image", show_progress)),
      m_meter_fill(stepped(Ostrel::GetTextureByName("meter_fill.texture"), show_progress)),
      m_boss_meter_fill(stepped(Ostrel::GetTextureByName("boss_meter_fill.texture"), show_progress)),
      m_font(stepped(Ostrel::Font::CreateByName("DedorivIvodor_BTN_Wide_Small.font"), show_progress)),
      m_missing_glyph(m_font->FindGlyph('*', 0)),
      m_arrow(stepped(Ostrel::Model::GetByName("ui_arrow.model", 0), show_progress)),
      m_heart_fill(
          meter_mesh(heart_fill_quad(0.0f, float(m_meter_fill->GetWidth()), float(m_meter_fill->GetHeight())))),
      m_heart_fill_transform(placed_at(-567.0f, 300.0f)),
      m_boss_fill(meter_mesh(
          boss_fill_quad(0.0f, float(m_boss_meter_fill->GetWidth()), float(m_boss_meter_fill->GetHeight())))),
      m_boss_fill_transform(placed_at(-344.0f, -324.0f)),
      m_coin_text_offset(int(m_coin->GetWidth() / 2) + 5)
{
    // This projection lasts until the first draw_arrow, which sets its own each time.
    m_arrow_view.SetProjection(Ostrel::Gx::MakePerspective(0.5f, 100.0f, pi / 4.0f, window_ratio()));
    Ostrel::Xfm<3, float> camera;
    m_arrow_view.SetCamera(camera.LookAt(arrow_eye, {0.0f, 0.0f, 0.0f}));
    m_arrow_view.Update();
}

float hud::boss_meter_reveal() const
{
    // Both counts are converted first, as whole-number division would give 0 for the entire slide.
    return float(m_boss_meter_frames) / float(boss_meter_slide_frames);
}

void hud::draw_level(float health, float max_health, int coins, const vec3& direction, int ability)
{
    draw_image(*m_background_portal, 0.0f, 0.0f);
    draw_image(*m_heart_meter, 0.0f, 88.0f);
    set_heart_fill(heart_fraction(health, max_health));
    draw_coin_counter(coins);
    draw_arrow(direction);
    draw_ability_icon(ability);
}

void hud::draw_boss_level(float health, float max_health, int coins, const vec3& direction, bool hide_arrow,
                          int /*ability*/, float boss_value, bool boss_meter_shown)
{
    draw_image(*m_heart_meter, -500.0f, 317.0f);
    set_heart_fill(heart_fraction(health, max_health));
    // Advanced even when a negative boss value keeps the meter from being drawn, and before the
    // reveal is read, so the picture shows this call's position.
    m_boss_meter_frames = slide_boss_meter(m_boss_meter_frames, boss_meter_shown);
    const float reveal = boss_meter_reveal();
    if (boss_value >= 0.0f && reveal > 0.0f) {
        // The meter slides up from 200 units below its resting place: a reveal of 0.25 gives -467,
        // a full one -317.
        const float y = -317.0f - (1.0f - reveal) * 200.0f;
        draw_image(*m_boss_meter, 0.0f, y);
        set_boss_fill(boss_value, y);
    }
    draw_coin_counter(coins);
    if (!hide_arrow)
        draw_arrow(direction);
}

void hud::draw_level_complete(int coins, int seconds)
{
    draw_coin_total(coins);
    draw_timer(seconds);
    draw_stage_complete();
}

void hud::draw_image(const Ostrel::Image& image, float x, float y) const
{
    // The first two rows are the unchanged axes and the third is the position.
    Ostrel::Matrix<3, 2, float> placement = {{{1.0f, 0.0f}, {0.0f, 1.0f}, {x, y}}};
    image.Draw(placement, white, opaque, 0);
}

void hud::draw_text(const Ostrel::TextLayout& layout, float x, float y) const
{
    Ostrel::DrawText2D(placed_at(x, y), layout, text_glyph_limit, white, opaque);
}

Ostrel::TextLayout hud::layout(const std::string& text, std::int32_t width, int line_alignment,
                               std::uint32_t box_flags) const
{
    Ostrel::TextLayout laid_out;
    Ostrel::LayoutText(text.c_str(), text.size(), Ostrel::kNoLimit, m_font, m_missing_glyph, width, line_alignment,
                       box_flags, laid_out);
    return laid_out;
}

void hud::set_heart_fill(float fraction)
{
    const meter_quad quad =
        heart_fill_quad(fraction, float(m_meter_fill->GetWidth()), float(m_meter_fill->GetHeight()));
    // Just vertices 2 and 3 move with the fraction; the other two keep the values the constructor
    // gave them. The new vertices have to be in place before the draw below.
    m_heart_fill->SetVertices(2, 2, &quad[2]);
    m_heart_fill->Draw2D(m_heart_fill_transform, m_meter_fill.Get(), white, opaque, 0, meter_triangles, 0);
}

void hud::set_boss_fill(float value, float meter_y)
{
    const meter_quad quad =
        boss_fill_quad(value, float(m_boss_meter_fill->GetWidth()), float(m_boss_meter_fill->GetHeight()));
    // Here the moving edge is vertices 0 and 1, the opposite pair from the heart meter.
    m_boss_fill->SetVertices(0, 2, quad.data());
    // The cast drops the fraction so the fill sits at a whole coordinate, 7 below the meter
    // picture. At rest, -317 gives the -324 set in the constructor.
    m_boss_fill_transform.t = {-344.0f, float(int(meter_y) - 7)};
    m_boss_fill->Draw2D(m_boss_fill_transform, m_boss_meter_fill.Get(), white, opaque, 0, meter_triangles, 0);
}

void hud::draw_coin_counter(int coins)
{
    const Ostrel::TextLayout text = layout(grouped_number(coins), 300, Ostrel::Format::kAlignCentre, 0);
    // Shifting the text right leaves room for the coin. With a coin 64 wide the offset is 37: text
    // whose bounds start at -40 begins at x 497 and the coin is placed at 460. Longer numbers
    // spread both ways from the centre, and the pictures follow their edges.
    const float offset = float(m_coin_text_offset);
    const float min_x = float(text.GlyphBounds().minX), max_x = float(text.GlyphBounds().maxX);
    draw_text(text, 500.0f + offset, 305.0f);
    draw_image(*m_bling_small, max_x + offset + 500.0f, 314.0f);
    draw_image(*m_coin, min_x + 500.0f, 308.0f);
    draw_image(*m_bling_large, min_x - 10.0f + 500.0f, 314.0f);
}

void hud::draw_arrow(const vec3& direction)
{
    // Returning before the pushes keeps the matrix stacks balanced, and the stored yaw stays as it
    // was for when the arrow shows again.
    if (!arrow_shown(direction))
        return;
    Ostrel::Gx::PushProjectionMatrix();
    Ostrel::Gx::PushViewXfm();
    // Dividing by the wide ratio gives an aspect of 1 at 16:9 and 0.75 at 4:3. Measured along the
    // line of sight the arrow's origin is about 7.8 from the eye, little more than the near
    // distance of 7.2, so moving the eye or the arrow closer can clip it.
    m_arrow_view.SetProjection(Ostrel::Gx::MakePerspective(7.2f, 1e15f, pi / 4.0f, window_ratio() / wide_ratio));
    m_arrow_view.Update();
    Ostrel::Gx::SetProjectionMatrix(m_arrow_view.GetProjection());
    Ostrel::Gx::SetViewXfm(m_arrow_view.GetView());

    // The previous yaw goes in and the new one is kept, so the arrow's turn continues from where
    // the last call left it.
    m_arrow_yaw = turn_arrow(m_arrow_yaw, direction);
    Ostrel::Xfm<3, float> placement;
    // The fixed turn of 225 degrees is applied to the placement alone and never stored in
    // m_arrow_yaw, where it would add up from call to call.
    placement.basis.YawRotation(m_arrow_yaw - pi - pi / 4.0f);
    placement.basis = scaled_basis(placement.basis, arrow_scale);
    placement.t = arrow_position;
    Ostrel::GfxSubsystem::SetModelTransform(placement);
    m_arrow->Draw();

    // Whatever is drawn next relies on the matrices from before the arrow, so every push above
    // needs its pop here.
    Ostrel::Gx::PopViewXfm();
    Ostrel::Gx::PopProjectionMatrix();
}

void hud::draw_ability_icon(int ability)
{
    // Abilities count from 1 and icons from 0: ability 5 uses icon 4, and 0 or anything out of
    // range draws nothing.
    if (ability < 1 || ability > ability_count)
        return;
    // The first icon's size places all five, so the spot does not shift when the ability changes.
    const Ostrel::Image& shoes = *m_ability_icons[0];
    draw_image(*m_ability_icons[std::size_t(ability - 1)], shoes.GetWidthF() - 160.0f, shoes.GetHeightF() - 120.0f);
}

void hud::draw_coin_total(int coins)
{
    // Positions hang on the coin icon's size. With w and h both 100, the icon is at x -500, the
    // container at -375 and the text at -400, at y -193 for the pictures and -190 for the text.
    const float w = m_icon_coins->GetWidthF(), h = m_icon_coins->GetHeightF();
    const Ostrel::TextLayout text =
        layout(grouped_number(coins), 300, Ostrel::Format::kAlignLeft, Ostrel::TextLayout::kLeft);
    // The text is aligned left, so its right edge moves with the number of digits and the small
    // picture has to follow it.
    const float max_x = float(text.GlyphBounds().maxX);
    draw_image(*m_score_container, w - 75.0f - 400.0f, -40.0f - (1.5f * h + 3.0f));
    draw_text(text, 2.0f * w - 200.0f - 400.0f, -40.0f - 1.5f * h);
    draw_image(*m_bling_small, 2.0f * w - 200.0f + max_x - 400.0f, 9.0f - 1.5f * h - 40.0f);
    draw_image(*m_icon_coins, w - 200.0f - 400.0f, -40.0f - (1.5f * h + 3.0f));
    draw_image(*m_bling_large, w - 200.0f - 10.0f - 400.0f, 3.0f - 1.5f * h - 40.0f);
}

void hud::draw_timer(int seconds)
{
    // The coin icon's width is used even though the clock is drawn, which keeps this row in the
    // same columns as draw_coin_total.
    const float w = m_icon_coins->GetWidthF();
    const Ostrel::TextLayout text =
        layout(timer_text(seconds), 300, Ostrel::Format::kAlignLeft, Ostrel::TextLayout::kLeft);
    const float max_x = float(text.GlyphBounds().maxX);
    draw_image(*m_score_container, w - 75.0f - 400.0f, 0.0f);
    draw_text(text, 2.0f * w - 200.0f - 400.0f, 0.0f);
    draw_image(*m_bling_small, 2.0f * w - 200.0f + max_x - 400.0f, 9.0f);
    draw_image(*m_icon_clock, w - 200.0f - 400.0f, 0.0f);
}

void hud::draw_stage_complete()
{
    // Banner and text both move down by half the banner's height and stay 40 apart: a height of
    // 200 puts them at 240 and 280. An odd height is rounded down.
    const int half_height = int(m_long_banner->GetHeight()) / 2;
    draw_image(*m_long_banner, 0.0f, float(340 - half_height));
    draw_text(layout("Stage Complete", 600, Ostrel::Format::kAlignCentre, 0), 0.0f, float(380 - half_height));
}

boost::shared_ptr<hud> make_hud(const boost::function<void()>& show_progress)
{
    return boost::make_shared<hud>(show_progress);
}

}  // namespace tal
