/*
 * Rewrites an existing button, its hint and its prompt in one call, laying both texts out anew at
 * the same width, the caption centred and the hint aligned right.
 */
#include "ui/item_grid/action_button.h"

#include "Ui/TextLayout/Format.h"

namespace tal {

namespace {

constexpr int caption_width = 100;
constexpr std::uint32_t hint_box_flags = 2;

}  // namespace

void set_action_button(button_control& button, const Ostrel::Reference<Ostrel::Image>& image, const char* caption,
                       action_place place, Ostrel::Ui::VisibleText& hint_node, const char* hint,
                       const screen_font& font, image_control& confirm_prompt)
{
    button.SetImage(image);
    button.SetText(lay_out(caption, font, caption_width, Ostrel::Format::kAlignCentre, 0));
    button.SetPosition(place.x, place.y);
    hint_node.SetText(lay_out(hint, font, caption_width, Ostrel::Format::kAlignRight, hint_box_flags));
    // The prompt is shown on every call, so one hidden for an earlier action comes back.
    confirm_prompt.SetAlpha(1.0f);
}

}  // namespace tal
