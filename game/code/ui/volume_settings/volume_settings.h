#pragma once
// What the options screen and the in-game options share: the two volume rows (a value between
// a minus and a plus button, in steps of 0.1 from 0 to 1, written through to the sound engine and
// the current save slot at once) and the window-mode button, which names the mode it switches to.

#include <boost/shared_ptr.hpp>

#include "Ui/Font/Font.h"
#include "Ui/Visible/VisibleText.h"
#include "ui_control/ui_control.h"

namespace tal {

inline constexpr int music_plus_id = 4;
inline constexpr int music_minus_id = 5;
inline constexpr int effects_plus_id = 6;
inline constexpr int effects_minus_id = 7;
inline constexpr int window_mode_id = 9;
inline constexpr int controls_id = 8;

enum volume_kind { music_volume_row, effects_volume_row };

struct volume_row {
    volume_kind kind;
    float volume;
    boost::shared_ptr<button_control> minus;
    boost::shared_ptr<button_control> plus;
    boost::shared_ptr<Ostrel::Ui::VisibleText> value;
};

// The volume with one decimal ("%1.1f") in the font, 100 wide, centred, as the node's text.
void volume_text(float volume, const Ostrel::Reference<Ostrel::Font>& font, std::uint32_t missing_glyph,
                 Ostrel::Ui::VisibleText& node);

// The volume 0.1 up or down (direction 1 or -1), added in double and stored as f32, and clamped
// to exactly 1 or 0 at the ends.
float step_volume(float volume, int direction);

// The label at label_y, the value box and value at value_y with the
// minus button 70 to its left and the plus button 70 to its right; the volume is the current
// slot's, and a button at its end is disabled.
volume_row add_volume_row(dialog& box, const localization& texts, volume_kind kind, float label_y, float value_y);
// A press of the row's plus (1) or minus (-1): the new volume shown, its end button disabled and
// the other enabled, and the volume set in the sound engine and the current slot.
void press_volume(volume_row& row, int direction, sound_engine& sound);
// Writes the row's volume to the current slot.
void store_volume(const volume_row& row);
// What both options pages do with a choice of one of their volume buttons or the window-mode
// button; false for any other choice, which the page handles itself.
bool choose_setting(int chosen, volume_row& music, volume_row& effects, sound_engine& sound);

// The window-mode button: "navOption.image" with the id, captioned with the mode it switches to.
class window_mode_button {
public:
    window_mode_button(dialog& box, const localization& texts, float x, float y);
    // Relabels the button when the window's mode has changed.
    void update();
    // Full screen to a window, or a window to full screen at the current mode's size.
    static void toggle();

private:
    const localization& m_texts;
    boost::shared_ptr<button_control> m_button;
    int m_full = -1;
};

// "navOption.image" with the id and the localized caption in the XS font, the given width.
boost::shared_ptr<button_control> add_option_button(dialog& box, const localization& texts, const char* key, int id,
                                                    std::int32_t width, float x, float y);
// A localized text node under the dialog, lines centred, no box flags.
void add_option_text(dialog& box, const localization& texts, const char* key, const char* font, std::int32_t width,
                     float x, float y);

inline constexpr const char* small_font = "DedorivIvodor_BTN_Wide_Small.font";
inline constexpr const char* xs_font = "DedorivIvodor_BTN_Wide_XS.font";
inline constexpr const char* xxs_font = "DedorivIvodor_BTN_Wide_XXS.font";

}  // namespace tal
