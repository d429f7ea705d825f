// The system's one modal question and notice: a dialog holding the frame, up to two text
// buttons and the text.

#include <stdexcept>
#include <string>

#include "Ui/Font/Font.h"
#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"
#include "services/localization/localization.h"
#include "ui_control/ui_control.h"

namespace tal {

namespace {

constexpr const char* frame_image = "messageBox.image";
constexpr const char* text_font = "DedorivIvodor_BTN_Wide_XS.font";
constexpr std::int32_t text_width = 700;
// The layout box hangs below its anchor.
constexpr std::uint32_t text_box_flags = 8;

// Heights of the two buttons and the text; a height is 0 where the box has no such button.
struct box_layout {
    float first_y;
    float second_y;
    float text_y;
};

constexpr box_layout two_buttons = {-20.0f, -140.0f, 190.0f};
constexpr box_layout one_button = {-140.0f, 0.0f, 194.0f};
constexpr box_layout no_button = {0.0f, 0.0f, 40.0f};

// The first label decides: without it the box counts as having no buttons, even if a second label
// is given. The result refers to one of the constants above, so it stays valid.
const box_layout& layout_for(const char* first_label, const char* second_label)
{
    if (first_label == nullptr)
        return no_button;
    return second_label == nullptr ? one_button : two_buttons;
}

void add_text(dialog& box, const char* text, float y)
{
    const Ostrel::Reference<Ostrel::Font> font = Ostrel::Font::CreateByName(text_font);
    Ostrel::TextLayout layout;
    // Characters the font lacks are drawn as its '*'.
    Ostrel::LayoutText(text, Ostrel::kNoLimit, Ostrel::kNoLimit, font, font->FindGlyph('*', 0), text_width,
                       Ostrel::Format::kAlignCentre, text_box_flags, layout);
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {0.0f, y};
    add_visible_text(box, new Ostrel::Ui::VisibleText(&box.Node(), layout, place));
}

// A null second means a box with one button.
struct labels {
    const char* first;
    const char* second;
};

// Maps a kind to its buttons: 0 has ok alone, 1 has ok and cancel, 2 has yes and no. The agreeing
// label comes first in each, which message_box_ask relies on.
labels labels_of_kind(const localization& texts, int kind)
{
    switch (kind) {
    case 0:
        return {localize(&texts, "ok"), nullptr};
    case 1:
        return {localize(&texts, "ok"), localize(&texts, "cancel")};
    case 2:
        return {localize(&texts, "yes"), localize(&texts, "no")};
    default:
        // The throw ends message_box_ask before a dialog is made.
        throw std::invalid_argument("message box kind " + std::to_string(kind) +
                                    " has no buttons: only kinds 0, 1 and 2 can be asked");
    }
}

}  // namespace

// Only builds the box; running it is left to the caller, which receives shared ownership of the
// dialog. Null labels leave out their buttons.
boost::shared_ptr<dialog> make_message_box(Ostrel::Ui::Scene& scene, const char* text, const char* first_label,
                                           const char* second_label)
{
    boost::shared_ptr<dialog> box = make_dialog(scene, &scene.Layer(0)->Root());
    add_image(*box, Ostrel::Image::GetByName(frame_image), Ostrel::Ui::IdentityXfm2());
    // Without a second button no member carries the back id: the only button is its own neighbour.
    const int below_first = second_label != nullptr ? dialog_back_id : message_box_first_id;
    dialog_link(*box, message_box_first_id, message_box_first_id, below_first, message_box_first_id,
                message_box_first_id);
    // In a box with one button nothing links to this id, as below_first is then the first button
    // itself.
    dialog_link(*box, dialog_back_id, message_box_first_id, dialog_back_id, dialog_back_id, dialog_back_id);
    const box_layout& place = layout_for(first_label, second_label);
    if (first_label != nullptr)
        add_text_button(*box, first_label, message_box_first_id)->SetPosition(0.0f, place.first_y);
    // Tests both labels, in step with layout_for, so a second label alone adds no button.
    if (first_label != nullptr && second_label != nullptr)
        add_text_button(*box, second_label, dialog_back_id)->SetPosition(0.0f, place.second_y);
    add_text(*box, text, place.text_y);
    dialog_set_focus(*box, message_box_first_id);
    return box;
}

bool message_box_ask(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                     const char* text, int kind)
{
    const labels shown = labels_of_kind(texts, kind);
    const boost::shared_ptr<dialog> box = make_message_box(scene, text, shown.first, shown.second);
    // True only for the first button; the second returns dialog_back_id and so gives false.
    return dialog_run(*box, controls, sound) == message_box_first_id;
}

// Kind 0 has a single button, so there is no answer to hand back.
void message_box_ok(game_controls& controls, sound_engine& sound, const localization& texts, Ostrel::Ui::Scene& scene,
                    const char* text)
{
    message_box_ask(controls, sound, texts, scene, text, 0);
}

// A box without buttons has nothing to confirm, so it is not run here; the caller gets the dialog
// and decides when to let it go.
boost::shared_ptr<dialog> message_box_notice(Ostrel::Ui::Scene& scene, const char* text)
{
    return make_message_box(scene, text, nullptr, nullptr);
}

}  // namespace tal
