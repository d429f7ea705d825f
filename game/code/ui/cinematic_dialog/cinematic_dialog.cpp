/*
 * Plays a dialogue scene as two nested state machines, advanced by a process and drawn by a node
 * delegate. The outer one raises the bar, plays the rows and lowers the bar again. For every page
 * the inner one lets portraits leave, brings new ones in, types the text and waits for a confirm.
 * Steps mostly set targets for the slides, which are eased once per frame, and drawing turns the
 * slide values into positions or transparency.
 */
#include "ui/cinematic_dialog/cinematic_dialog.h"

#include <algorithm>
#include <limits>

#include "Win/File/File.h"
#include "services/controls/game_controls.h"
#include "services/sound/sound_engine.h"
#include "ui/cinematic_dialog/cinematic_scale.h"
#include "ui/cinematic_dialog/cinematic_tables.h"

namespace tal {

namespace {

constexpr float slide_acceleration = 50.0f;
constexpr float slide_factor = 14.0f;
constexpr float no_speed_limit = std::numeric_limits<float>::infinity();
// Half of a 1280 by 720 layout centred on the origin; draw_image scales it to the screen.
constexpr float half_width = 640.0f;
constexpr float half_height = 360.0f;
constexpr float text_x = -440.0f;
constexpr float text_below_bar_top = 35.0f;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t opaque = 255;

constexpr const char* bar_image = "Cinematic_Bar.image";
constexpr const char* slide_in_wave = "Cinematic_Portrait_Slide_In.wave";
constexpr const char* slide_out_wave = "Cinematic_Portrait_Slide_Out.wave";
constexpr const char* confirm_wave = "Cinematic_Button_Confirm.wave";

void step_slide(Ostrel::ApproachValue& slide)
{
    Ostrel::ApproachValue::Step(slide, slide_acceleration, slide_factor, no_speed_limit);
}

// A missing picture shows nothing.
Ostrel::Reference<Ostrel::Image> portrait_image(int index)
{
    // Only file errors are caught. The empty reference makes portraits_enter leave the slide
    // target alone and draw skip the side.
    try {
        return Ostrel::Image::GetByName(cinematic_portrait(index).image);
    } catch (const Ostrel::File::xBase&) {
        return {};
    }
}

void draw_image(const Ostrel::Image& image, float scale, float x, float y, std::uint32_t alpha, std::uint32_t flags)
{
    // The offset is scaled along with the picture, so callers pass layout units: at scale 1.5 an x
    // of 640 becomes 960.
    Ostrel::Ui::Xfm2 place = scaled_xfm(scale);
    place.t = {x * scale, y * scale};
    image.Draw(Ostrel::Ui::ToPlacement(place), white, alpha, flags);
}

}  // namespace

CinematicDialog::CinematicDialog(Ostrel::Ui::Scene& scene, const char* prefix,
                                 const boost::shared_ptr<game_controls>& controls,
                                 const boost::shared_ptr<sound_engine>& sound)
    : Control(scene, nullptr),
      m_controls(controls),
      m_sound(sound),
      m_process(scene.Processes(), {this, &CinematicDialog::step}),
      m_rows(load_cinematic_rows(prefix)),
      m_bar_image(Ostrel::Image::GetByName(bar_image)),
      m_text(new CinematicDialogText(scene, &Node())),
      m_background(Ostrel::Image::GetByName(cinematic_default_background))
{
    AddMember(*m_text);
    Node().SetDelegate({this, &CinematicDialog::draw});
    // Gives the bar and the text their hidden position before the first step, in case drawing
    // comes first.
    place_bar_and_text();
}

CinematicDialog::~CinematicDialog() = default;

// A handle of 0 means there is nothing to stop. Clearing both makes a second call do nothing.
void CinematicDialog::stop_sounds()
{
    for (Ostrel::SoundHandle* handle : {&m_voice_handle, &m_interface_handle}) {
        if (*handle != 0)
            stop_sound(m_sound.get(), *handle);
        *handle = 0;
    }
}

// A static function, because the process calls back with a plain pointer. The slides move first,
// so the states below test this frame's values.
void CinematicDialog::step(void* self)
{
    CinematicDialog& dialog = *static_cast<CinematicDialog*>(self);
    step_slide(dialog.m_bar);
    for (portrait_side& side : dialog.m_sides)
        step_slide(side.slide);
    // Counts from 0 in each state, as every change of state resets it; closing relies on this to
    // set its targets once.
    const int frame = dialog.m_outer_frames++;
    switch (dialog.m_outer) {
    case opening:
        // The bar eases towards its target, so being within 0.05 of it counts as arrived. Closing
        // uses the same margin at the other end.
        if (dialog.m_bar.value < 0.05f) {
            dialog.m_outer = playing;
            dialog.m_outer_frames = 0;
        }
        break;
    case playing:
        // Tested before the row is used, since next_page can move m_row one past the last row.
        if (dialog.m_row >= dialog.m_rows.size()) {
            dialog.m_outer = closing;
            dialog.m_outer_frames = 0;
        } else {
            dialog.m_background = dialog.m_rows[dialog.m_row].background;
            dialog.step_inner(dialog.m_rows[dialog.m_row]);
        }
        break;
    case closing:
        if (frame == 0) {
            dialog.m_bar.target = 1.0f;
            for (portrait_side& side : dialog.m_sides)
                side.slide.target = 0.0f;
        }
        // The object is still used after this, by place_bar_and_text, so the deletion must not
        // happen within the call.
        if (dialog.m_bar.value > 0.95f)
            dialog.DeleteLater();
        break;
    }
    dialog.place_bar_and_text();
}

void CinematicDialog::set_inner(inner_state state)
{
    // Resetting the count makes the next step_inner see frame 0, on which typing sets its text.
    m_inner = state;
    m_inner_frames = 0;
}

void CinematicDialog::step_inner(const cinematic_row& row)
{
    const int frame = m_inner_frames++;
    switch (m_inner) {
    case portraits_out:
        portraits_leave(row);
        break;
    case portraits_in:
        // Changed sides drop their picture on frame 0, and portraits_enter fetches the new ones on
        // frame 1.
        for (std::size_t i = 0; i < m_sides.size(); ++i)
            if (m_sides[i].index != row.portrait[i])
                m_sides[i].image = {};
        if (frame >= 1)
            portraits_enter(row);
        break;
    case typing:
        if (frame == 0)
            m_text->set_text(row.pages[m_page]);
        // While typing, a confirm only hurries the text. Waiting is first handled in the next
        // step, so the same step cannot also turn the page.
        if (confirm_pressed(m_controls.get())) {
            m_text->speed_up();
            play_sound(m_sound.get(), confirm_wave);
        }
        if (m_text->typing_finished())
            set_inner(waiting);
        break;
    case waiting:
        if (confirm_pressed(m_controls.get()))
            next_page(row);
        break;
    }
}

// Runs every frame until no departing speaker is still visible. A side whose portrait stays the
// same is skipped, so a further page of the same row passes through in a single step.
void CinematicDialog::portraits_leave(const cinematic_row& row)
{
    m_text->clear();
    bool slide_out = false;
    bool held = false;
    for (std::size_t i = 0; i < m_sides.size(); ++i) {
        portrait_side& side = m_sides[i];
        if (side.index == row.portrait[i])
            continue;
        const bool new_speaker = side.speaker != row.speaker[i];
        // The target is changed only once, which keeps the slide-out sound from restarting on
        // every frame of the wait.
        if (side.slide.target != 0.0f) {
            side.slide.target = 0.0f;
            slide_out = slide_out || new_speaker;
        }
        if (new_speaker) {
            side.previous = {};
            // Only a change of speaker holds the dialogue back, until that side has slid to 0.05
            // or less.
            held = held || side.slide.value > 0.05f;
        } else {
            // The old expression fades in place.
            side.previous = side.image;
        }
    }
    if (!held)
        set_inner(portraits_in);
    if (slide_out)
        play_interface(slide_out_wave);
}

// Brings each side up to the row's portrait, then settles the voice and starts the typing. A
// negative portrait number empties the side, including its speaker, so whoever appears there next
// counts as new.
void CinematicDialog::portraits_enter(const cinematic_row& row)
{
    bool slide_in = false;
    for (std::size_t i = 0; i < m_sides.size(); ++i) {
        portrait_side& side = m_sides[i];
        if (row.portrait[i] < 0) {
            side.index = -1;
            side.image = {};
            side.speaker.clear();
        } else if (side.index != row.portrait[i] || !side.image) {
            // Compared before the speaker is overwritten below. A new expression of the same
            // speaker gets no slide sound and keeps the previous picture to fade over.
            const bool new_speaker = side.speaker != row.speaker[i];
            side.index = row.portrait[i];
            side.image = portrait_image(side.index);
            side.speaker = row.speaker[i];
            if (side.image)
                side.slide.target = 1.0f;
            if (new_speaker) {
                slide_in = true;
                side.previous = {};
            }
        }
    }
    const bool shown = m_sides[0].index >= 0 || m_sides[1].index >= 0;
    // The same voice name on the next page or row lets the sound run on instead of restarting it.
    // With both sides empty the voice is left as it is.
    if (shown && row.voice != m_voice) {
        if (m_voice_handle != 0)
            stop_sound(m_sound.get(), m_voice_handle);
        m_voice = row.voice;
        // A row without a voice silences the one before.
        m_voice_handle = m_voice.empty() ? 0 : play_sound(m_sound.get(), m_voice.c_str());
    }
    if (slide_in)
        play_interface(slide_in_wave);
    set_inner(typing);
}

void CinematicDialog::next_page(const cinematic_row& row)
{
    // With 3 pages, leaving page 2 makes m_page 3, so the next row starts at page 0. Either way
    // the cycle begins again at portraits_out, which clears the text.
    if (++m_page >= row.pages.size()) {
        ++m_row;
        m_page = 0;
    }
    set_inner(portraits_out);
}

void CinematicDialog::play_interface(const char* wave)
{
    // Slide sounds share one handle, so a new one cuts off the last. The confirm sound does not go
    // through here and may overlap them.
    if (m_interface_handle != 0)
        stop_sound(m_sound.get(), m_interface_handle);
    m_interface_handle = play_sound(m_sound.get(), wave);
}

void CinematicDialog::place_bar_and_text()
{
    const float height = m_bar_image->GetHeightF();
    // For a bar 200 high, value 0 gives 100 - 360 = -260, resting on the bottom edge at -360.
    // Value 1 gives -460, wholly below that edge.
    m_bar_y = height / 2.0f - (height * m_bar.value + half_height);
    m_text->SetPosition(text_x, m_bar_y + text_below_bar_top);
}

// Draws from back to front: background, portraits, then the bar, which covers the lower part of
// the portraits.
void CinematicDialog::draw(void* self)
{
    CinematicDialog& dialog = *static_cast<CinematicDialog*>(self);
    const float scale = cinematic_scale();
    if (dialog.m_background)
        draw_image(*dialog.m_background, scale, 0.0f, 0.0f, opaque, 0);
    for (std::size_t i = 0; i < dialog.m_sides.size(); ++i) {
        portrait_side& side = dialog.m_sides[i];
        if (!side.image)
            continue;
        const bool left = i == 0;
        // The right side's portraits face left.
        const std::uint32_t flags = left ? 0 : Ostrel::QuadMesh::kMirrorX;
        const float value = side.slide.value;
        if (!side.previous) {
            // A picture 300 wide stands at 940 when hidden and at 640 when fully in; the left side
            // uses the negated value.
            const float x = (1.0f - value) * side.image->GetWidthF() + half_width;
            draw_image(*side.image, scale, left ? -x : x, -half_height, opaque, flags);
            continue;
        }
        const float x = left ? -half_width : half_width;
        draw_image(*side.previous, scale, x, -half_height, opaque, flags);
        // Full opacity is reached at a quarter of the slide: 0.125 gives 127 and 0.25 gives 255.
        const auto alpha = std::uint32_t(std::min(4.0f * value, 1.0f) * 255.0f);
        draw_image(*side.image, scale, x, -half_height, alpha, flags);
        // From here the side is drawn by the sliding branch, which at a value of 1 puts it in the
        // same place, so nothing jumps.
        if (value > 0.999999f)
            side.previous = {};
    }
    draw_image(*dialog.m_bar_image, scale, 0.0f, dialog.m_bar_y, opaque, 0);
}

}  // namespace tal
