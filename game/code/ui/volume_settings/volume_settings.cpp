/*
 * Builds and drives the volume rows and the window mode button of a settings dialog.
 * add_volume_row reads the current save slot, and a dialog passes each chosen id to
 * choose_setting, which steps a row through press_volume or toggles the window mode. A press
 * updates the row, its display, the sound engine and the slot together. The window button's
 * caption follows separately through update.
 */
#include "ui/volume_settings/volume_settings.h"

#include <cmath>
#include <cstdio>

#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"
#include "services/localization/localization.h"
#include "services/save/save_slots.h"
#include "services/save_data/save_game_data.h"
#include "services/sound/sound_engine.h"
#include "ui/frame_hooks/frame_hooks.h"

namespace tal {

namespace {

constexpr const char* value_box_image = "pageCounter.image";
constexpr const char* minus_image = "small_navArrow_left.image";
constexpr const char* plus_image = "small_navArrow_right.image";
constexpr const char* option_image = "navOption.image";
constexpr float button_offset = 70.0f;
// A volume stepped down to 0 in f32 can miss it by a few billionths, which would show "0.0" with
// minus still enabled.
constexpr float zero_tolerance = 1e-6f;

Ostrel::Ui::Xfm2 at(float x, float y)
{
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {x, y};
    return place;
}

Ostrel::TextLayout centred(const char* text, const char* font_name, std::int32_t width)
{
    const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(font_name);
    Ostrel::TextLayout layout;
    Ostrel::LayoutText(text, Ostrel::kNoLimit, Ostrel::kNoLimit, font, font->FindGlyph('*', 0), width,
                       Ostrel::Format::kAlignCentre, 0, layout);
    return layout;
}

// Any kind other than music_volume_row is treated as effects; store_volume makes the same split.
float slot_volume(volume_kind kind)
{
    const save_game_data* slot = current_save_slot();
    return kind == music_volume_row ? slot_music_volume(slot) : slot_sfx_volume(slot);
}

// Exact comparison is enough after a step because step_volume sets the ends to exactly 0 and 1.
void show_ends(volume_row& row)
{
    row.minus->SetEnabled(row.volume != 0.0f);
    row.plus->SetEnabled(row.volume != 1.0f);
}

void show_value(volume_row& row)
{
    const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(xs_font);
    volume_text(row.volume, font, font->FindGlyph('*', 0), *row.value);
}

}  // namespace

void volume_text(float volume, const Ostrel::Reference<Ostrel::Font>& font, std::uint32_t missing_glyph,
                 Ostrel::Ui::VisibleText& node)
{
    char text[32];
    // One decimal hides the rounding error of repeated steps: 0.70000005 is shown as "0.7".
    std::snprintf(text, sizeof text, "%1.1f", double(volume));
    Ostrel::TextLayout layout;
    Ostrel::LayoutText(text, Ostrel::kNoLimit, Ostrel::kNoLimit, font, missing_glyph, 100, Ostrel::Format::kAlignCentre,
                       0, layout);
    node.SetText(layout);
}

// Moves the volume by a tenth, with direction 1 for up and -1 for down, and stops at the ends:
// 0.95 up gives 1.0 and 0.05 down gives 0.
float step_volume(float volume, int direction)
{
    float stepped = float(double(volume) + 0.1 * direction);
    if (direction > 0 && stepped >= 1.0f)
        stepped = 1.0f;
    // Catches both a step past zero and a tiny positive remainder. A result of 0.00000003 is below
    // the tolerance and becomes exactly 0, so show_ends disables minus.
    if (direction < 0 && (stepped <= 0.0f || std::fabs(stepped) < zero_tolerance))
        stepped = 0.0f;
    return stepped;
}

// The caller must keep the returned row, which holds the volume that later presses step from. The
// value box is added before the number so that the number lies over it.
volume_row add_volume_row(dialog& box, const localization& texts, volume_kind kind, float label_y, float value_y)
{
    const bool music = kind == music_volume_row;
    add_option_text(box, texts, music ? "volume_music" : "volume_SFX", xs_font, 300, 0.0f, label_y);
    add_image(box, Ostrel::Image::GetByName(value_box_image), at(0.0f, value_y));
    volume_row row{kind, slot_volume(kind), {}, {}, {}};
    row.value =
        add_visible_text(box, new Ostrel::Ui::VisibleText(&box.Node(), Ostrel::TextLayout(), at(0.0f, value_y)));
    // The text node was created empty and gets its first number here.
    show_value(row);
    row.minus = add_button(box, Ostrel::Image::GetByName(minus_image), {}, {});
    row.minus->SetId(music ? music_minus_id : effects_minus_id);
    row.minus->SetPosition(-button_offset, value_y);
    row.plus = add_button(box, Ostrel::Image::GetByName(plus_image), {}, {});
    row.plus->SetId(music ? music_plus_id : effects_plus_id);
    row.plus->SetPosition(button_offset, value_y);
    // A slot already at 0 or 1 opens with the matching button disabled.
    show_ends(row);
    return row;
}

void press_volume(volume_row& row, int direction, sound_engine& sound)
{
    // The step comes first because the buttons, the text, the engine and the slot all take their
    // value from row.volume.
    row.volume = step_volume(row.volume, direction);
    show_ends(row);
    show_value(row);
    if (row.kind == music_volume_row)
        set_music_volume(&sound, row.volume);
    else
        set_sound_volume(&sound, row.volume);
    store_volume(row);
}

void store_volume(const volume_row& row)
{
    // The slot is looked up at each call, so the volume goes to whichever slot is current now.
    save_game_data* slot = current_save_slot();
    if (row.kind == music_volume_row)
        set_slot_music_volume(slot, row.volume);
    else
        set_slot_sfx_volume(slot, row.volume);
}

window_mode_button::window_mode_button(dialog& box, const localization& texts, float x, float y)
    : m_texts(texts),
      m_button(add_option_button(box, texts, "fullscreen", window_mode_id, 1000, x, y))
{
    update();
}

// The caption names the mode a press would lead to, so it reads "windowed" while in full screen.
// Repeated calls are cheap, as the text is laid out again only when the mode has changed.
void window_mode_button::update()
{
    const int full = ui_full_screen() ? 1 : 0;
    if (full == m_full)
        return;
    m_full = full;
    m_button->SetText(centred(localize(&m_texts, full ? "windowed" : "fullscreen"), xs_font, 1000));
}

// Leaves the caption alone; the next update notices the new mode, which also covers changes made
// elsewhere.
void window_mode_button::toggle()
{
    ui_set_full_screen(!ui_full_screen());
}

boost::shared_ptr<button_control> add_option_button(dialog& box, const localization& texts, const char* key, int id,
                                                    std::int32_t width, float x, float y)
{
    boost::shared_ptr<button_control> button = add_button(box, Ostrel::Image::GetByName(option_image), {}, {});
    button->SetId(id);
    button->SetPosition(x, y);
    button->SetText(centred(localize(&texts, key), xs_font, width));
    return button;
}

void add_option_text(dialog& box, const localization& texts, const char* key, const char* font, std::int32_t width,
                     float x, float y)
{
    add_visible_text(box,
                     new Ostrel::Ui::VisibleText(&box.Node(), centred(localize(&texts, key), font, width), at(x, y)));
}

// Returns true when the id belonged to a setting and has been dealt with, and false for any other
// id, which the caller must handle itself.
bool choose_setting(int chosen, volume_row& music, volume_row& effects, sound_engine& sound)
{
    switch (chosen) {
    case music_plus_id:
        press_volume(music, 1, sound);
        return true;
    case music_minus_id:
        press_volume(music, -1, sound);
        return true;
    case effects_plus_id:
        press_volume(effects, 1, sound);
        return true;
    case effects_minus_id:
        press_volume(effects, -1, sound);
        return true;
    case window_mode_id:
        // Needs no button object, so a window_mode_button is not among the parameters; its owner
        // has to call update for the caption to change.
        window_mode_button::toggle();
        return true;
    default:
        return false;
    }
}

}  // namespace tal
