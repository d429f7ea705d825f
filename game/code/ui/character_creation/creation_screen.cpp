#include "ui/character_creation/creation_screen.h"

#include <cmath>

#include "Gfx/Image/Image.h"
#include "Ui/TextLayout/Format.h"
#include "services/controls/game_controls.h"
#include "services/localization/localization.h"
#include "ui/frame_hooks/frame_hooks.h"
#include "ui/input_mode/input_mode.h"

namespace tal {

namespace {

constexpr float bottom_row = -305.0f;
constexpr float prompt_edge = 425.0f;
constexpr float turn_prompt_y = -50.0f;
constexpr float button_x = 510.0f;
constexpr float title_y = 310.0f;
constexpr int title_width = 1000;

struct prompt_images {
    const char* back;
    const char* confirm;
    const char* turn_left;
    const char* turn_right;
};

constexpr prompt_images pad_prompts = {"button_b_prev.image", "button_a_next.image", "button_leftTrigger.image",
                                       "button_rightTrigger.image"};
constexpr prompt_images key_prompts = {"button_escape.image", "button_enter.image", "button_kb_L.image",
                                       "button_kb_R.image"};

Ostrel::Reference<Ostrel::Image> image(const char* name)
{
    return Ostrel::Image::GetByName(name);
}

image_control* add_disabled_image(dialog& box, const char* name, float x, float y)
{
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {x, y};
    const boost::shared_ptr<image_control> control = add_image(box, image(name), place);
    control->SetEnabled(false);
    return control.get();
}

void add_arrow_button(dialog& box, const char* picture, int id, float x, const Ostrel::TextLayout& caption)
{
    const boost::shared_ptr<button_control> button = add_button(box, image(picture), {}, {});
    button->SetId(id);
    button->SetText(caption);
    button->SetPosition(x, bottom_row);
}

creation_font open_font(const char* name)
{
    creation_font font{Ostrel::Font::CreateByName(name)};
    font.missing = font.font->FindGlyph('*', 0);
    return font;
}

}  // namespace

creation_fonts open_creation_fonts()
{
    return {open_font("DedorivIvodor_BTN_Wide_XXS.font"), open_font("DedorivIvodor_BTN_Wide_Small.font")};
}

Ostrel::TextLayout creation_caption(const localization& texts, const char* key, const creation_font& font, int width)
{
    Ostrel::TextLayout layout;
    Ostrel::LayoutText(localize(&texts, key), Ostrel::kNoLimit, Ostrel::kNoLimit, font.font, font.missing, width,
                       Ostrel::Format::kAlignCentre, 0, layout);
    return layout;
}

void add_frame_and_stage(dialog& box, float stage_x)
{
    add_disabled_image(box, "screenFrame.image", 0.0f, 0.0f);
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {stage_x, 0.0f};
    add_image(box, image("characterStage.image"), place);
}

void add_confirm_prompts(dialog& box, creation_prompts& prompts)
{
    const prompt_images& names = use_pad_prompts() ? pad_prompts : key_prompts;
    const float half = std::floor(float(image(names.confirm)->GetWidth()) / 2.0f);
    prompts.back = add_disabled_image(box, names.back, half - prompt_edge, bottom_row);
    prompts.confirm = add_disabled_image(box, names.confirm, prompt_edge - half, bottom_row);
}

void add_turn_prompts(dialog& box, creation_prompts& prompts, float left_x, float right_x)
{
    // The triggers whatever the input; the tick shows the keys from the first frame on.
    const prompt_images& names = pad_prompts;
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {left_x, turn_prompt_y};
    prompts.turn_left = add_image(box, image(names.turn_left), place).get();
    place.t = {right_x, turn_prompt_y};
    prompts.turn_right = add_image(box, image(names.turn_right), place).get();
}

void add_select_button(dialog& box, const Ostrel::TextLayout& caption)
{
    add_arrow_button(box, "navArrow_right.image", dialog_confirm_focus_id, button_x, caption);
}

void add_back_button(dialog& box, const Ostrel::TextLayout& caption)
{
    add_arrow_button(box, "navArrow_left.image", dialog_back_id, -button_x, caption);
}

void add_title(dialog& box, const localization& texts, const char* key, const creation_font& font)
{
    Ostrel::Ui::Xfm2 place = Ostrel::Ui::IdentityXfm2();
    place.t = {0.0f, title_y};
    add_visible_text(box,
                     new Ostrel::Ui::VisibleText(&box.Node(), creation_caption(texts, key, font, title_width), place));
}

void creation_tick(turntable& preview, const game_controls& controls, const creation_prompts& prompts)
{
    if (rotate_right_held(&controls))
        turntable_step(preview, true);
    if (rotate_left_held(&controls))
        turntable_step(preview, false);
    const bool pad = use_pad_prompts();
    const prompt_images& names = pad ? pad_prompts : key_prompts;
    prompts.back->SetImage(image(names.back));
    prompts.confirm->SetImage(image(names.confirm));
    prompts.turn_left->SetImage(image(names.turn_left));
    prompts.turn_right->SetImage(image(names.turn_right));
    ui_show_game_cursor(!pad);
}

}  // namespace tal
