// The fixed bindings of the player's ten actions: each action's name, its key and its pad
// button, in two columns inside the message box's frame, with one "OK" button.

#include <string>

#include "Ui/Font/Font.h"
#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"
#include "services/localization/localization.h"
#include "ui/controls_screen/controls_screen.h"

namespace tal {

namespace {

constexpr const char* frame_image = "messageBox.image";
constexpr const char* ok_image = "navOption.image";
constexpr const char* title_font = "DedorivIvodor_BTN_Wide_Small.font";
constexpr const char* key_font = "DedorivIvodor_BTN_Wide_XS.font";
constexpr const char* name_font = "DedorivIvodor_BTN_Wide_XXS.font";

// A pad button's picture and its horizontal place; the height comes from the row that holds it.
struct icon {
    const char* image;
    float x;
};

// One action's line on the screen. The action and key fields are localization keys, not the words
// shown. The y values grow upwards: the rows run from 100 down to -100, between the title at 160
// and the button at -180.
struct action_row {
    const char* action;
    const char* key;
    float y;
    float name_x;
    float key_x;
    // A row that names one icon leaves the second zeroed, and its null image tells add_row to skip
    // it; "drop" fills both.
    icon icons[2];
};

// In the order they are built: left and right column, row by row.
constexpr action_row rows[] = {
    {"move_up", "key_W", 100, -350, -120, {{"arrow_up.image", -160}}},
    {"weak", "key_P", 100, 10, 200, {{"button_X.image", 160}}},
    {"move_down", "key_S", 50, -350, -120, {{"arrow_down.image", -160}}},
    {"strong", "key_O", 50, 10, 200, {{"button_Y.image", 160}}},
    {"move_left", "key_A", 0, -350, -120, {{"arrow_left.image", -160}}},
    {"interact", "key_I", 0, 10, 200, {{"button_b.image", 160}}},
    {"move_right", "key_D", -50, -350, -120, {{"arrow_right.image", -160}}},
    {"jump", "key_Space", -50, 10, 200, {{"button_a.image", 160}}},
    {"drop", "key_U", -100, -350, -120, {{"button_leftTrigger.image", -180}, {"button_rightTrigger.image", -140}}},
    {"pause", "key_Escape", -100, 10, 200, {{"button_start.image", 160}}},
};

Ostrel::Ui::Xfm2 at(float x, float y)
{
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {x, y};
    return place;
}

// Characters the font lacks are drawn as its '*'.
Ostrel::TextLayout lay_out(const std::string& text, const char* font_name, std::int32_t width, int alignment,
                           std::uint32_t box_flags)
{
    const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(font_name);
    Ostrel::TextLayout layout;
    Ostrel::LayoutText(text.c_str(), Ostrel::kNoLimit, Ostrel::kNoLimit, font, font->FindGlyph('*', 0), width,
                       alignment, box_flags, layout);
    return layout;
}

// The text hangs under the dialog's node, so x and y are relative to the dialog.
void add_text(dialog& box, const Ostrel::TextLayout& layout, float x, float y)
{
    add_visible_text(box, new Ostrel::Ui::VisibleText(&box.Node(), layout, at(x, y)));
}

void add_row(dialog& box, const localization& texts, const action_row& row)
{
    constexpr std::int32_t width = 250;
    // Anchoring the box at its left edge makes x the start of the text, so entries of different
    // lengths line up in their column.
    constexpr std::uint32_t left_edge = Ostrel::TextLayout::kLeft;
    add_text(box, lay_out(localize_pc(&texts, row.action), name_font, width, Ostrel::Format::kAlignLeft, left_edge),
             row.name_x, row.y);
    // The slash parts the key's name from the pad icon on its left: for "move_up" the icon is at
    // -160 and this text at -120.
    const std::string key = std::string("/ ") + localize_pc(&texts, row.key);
    add_text(box, lay_out(key, key_font, width, Ostrel::Format::kAlignLeft, left_edge), row.key_x, row.y);
    for (const icon& shown : row.icons)
        if (shown.image != nullptr)
            add_image(box, Ostrel::Image::GetByName(shown.image), at(shown.x, row.y))->SetEnabled(false);
}

}  // namespace

boost::shared_ptr<dialog> make_controls_screen(Ostrel::Ui::Scene& scene, const localization& texts)
{
    boost::shared_ptr<dialog> box = make_dialog(scene, &scene.Layer(0)->Root());
    // The frame is created first because controls are drawn in creation order, and the rest has to
    // lie on top of it.
    add_image(*box, Ostrel::Image::GetByName(frame_image), Ostrel::Ui::IdentityXfm2())->SetEnabled(false);
    add_text(*box, lay_out(localize(&texts, "controls"), title_font, 1000, Ostrel::Format::kAlignCentre, 0), 0, 160);
    const boost::shared_ptr<button_control> ok = add_button(*box, Ostrel::Image::GetByName(ok_image), {}, {});
    // The link and focus calls below refer to the button by this id, so it has to be set before
    // them.
    ok->SetId(dialog_back_id);
    ok->SetPosition(0.0f, -180.0f);
    ok->SetText(lay_out(localize(&texts, "OK"), key_font, 50, Ostrel::Format::kAlignCentre, 0));
    for (const action_row& row : rows)
        add_row(*box, texts, row);
    // With a single button all four directions lead back to it, so the focus has nowhere else to
    // go.
    dialog_link(*box, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id, dialog_back_id);
    dialog_set_focus(*box, dialog_back_id);
    return box;
}

void run_controls_screen(game_controls& controls, sound_engine& sound, const localization& texts,
                         Ostrel::Ui::Scene& scene, int)
{
    // The temporary shared pointer lives until the end of this statement, so it is held for the
    // whole run of the dialog.
    dialog_run(*make_controls_screen(scene, texts), controls, sound);
}

}  // namespace tal
