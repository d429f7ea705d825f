#pragma once
// The in-level heads-up display, drawn in UI space (origin at the centre, y up) over the level:
// the heart meter, the coin counter, the ability icon, a small 3-D arrow turning toward the next
// objective and, in boss levels, a boss meter that slides in; once the level is complete, the
// result screen of coins, time and banner. Everything it draws is loaded when it is made, so
// missing content fails then, in the resource layer. Between frames it keeps only the arrow's
// yaw and the boss meter's slide. Game thread only.

#include <array>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "Gfx/Image/Image.h"
#include "Gfx/Model/Model.h"
#include "Gfx/View/View.h"
#include "Gx/Texture/Texture.h"
#include "Gx/TriMesh/TriMesh.h"
#include "Ui/Font/Font.h"
#include "Ui/TextLayout/TextLayout.h"
#include "Win/Math/Matrix.h"
#include "Win/Math/Xfm.h"

namespace tal {

class hud {
public:
    using vec3 = Ostrel::Matrix<1, 3, float>;

    // show_progress (may be empty) is called after each piece of content is loaded.
    explicit hud(const boost::function<void()>& show_progress = {});
    hud(const hud&) = delete;
    hud& operator=(const hud&) = delete;

    // direction: from the next objective to the avatar, not finite when there is none (no arrow
    // then). ability: 1 shoes, 2 spring, 3 magnet, 4 heart, 5 explosion; any other value shows no
    // icon.
    void draw_level(float health, float max_health, int coins, const vec3& direction, int ability);
    // The ability is not shown. A boss value below 0 shows no boss meter.
    void draw_boss_level(float health, float max_health, int coins, const vec3& direction, bool hide_arrow, int ability,
                         float boss_value, bool boss_meter_shown);
    void draw_level_complete(int coins, int seconds);

    float arrow_yaw() const { return m_arrow_yaw; }
    // 0 hidden to 1 in place.
    float boss_meter_reveal() const;

private:
    void draw_image(const Ostrel::Image& image, float x, float y) const;
    void draw_text(const Ostrel::TextLayout& layout, float x, float y) const;
    Ostrel::TextLayout layout(const std::string& text, std::int32_t width, int line_alignment,
                              std::uint32_t box_flags) const;

    void set_heart_fill(float fraction);
    void set_boss_fill(float value, float meter_y);
    void draw_coin_counter(int coins);
    void draw_arrow(const vec3& direction);
    void draw_ability_icon(int ability);
    void draw_coin_total(int coins);
    void draw_timer(int seconds);
    void draw_stage_complete();

    Ostrel::Reference<Ostrel::Image> m_background_portal;
    Ostrel::Reference<Ostrel::Image> m_bling_small;
    Ostrel::Reference<Ostrel::Image> m_bling_large;
    Ostrel::Reference<Ostrel::Image> m_coin;
    Ostrel::Reference<Ostrel::Image> m_heart_meter;
    Ostrel::Reference<Ostrel::Image> m_boss_meter;
    std::array<Ostrel::Reference<Ostrel::Image>, 5> m_ability_icons;
    Ostrel::Reference<Ostrel::Image> m_icon_coins;
    Ostrel::Reference<Ostrel::Image> m_icon_clock;
    Ostrel::Reference<Ostrel::Image> m_long_banner;
    Ostrel::Reference<Ostrel::Image> m_score_container;
    Ostrel::Reference<Ostrel::Texture> m_meter_fill;
    Ostrel::Reference<Ostrel::Texture> m_boss_meter_fill;
    Ostrel::Reference<Ostrel::Font> m_font;
    std::uint32_t m_missing_glyph;
    Ostrel::Reference<Ostrel::Model> m_arrow;
    Ostrel::View m_arrow_view;
    Ostrel::Reference<Ostrel::TriMesh> m_heart_fill;
    Ostrel::Xfm<2, float> m_heart_fill_transform;
    Ostrel::Reference<Ostrel::TriMesh> m_boss_fill;
    Ostrel::Xfm<2, float> m_boss_fill_transform;
    int m_coin_text_offset;
    float m_arrow_yaw = 0.0f;
    int m_boss_meter_frames = 0;
};

boost::shared_ptr<hud> make_hud(const boost::function<void()>& show_progress = {});

}  // namespace tal
