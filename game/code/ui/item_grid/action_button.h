#pragma once
// The button that names what confirming will do, with the hint beside it and the confirm key's
// prompt.

#include <boost/shared_ptr.hpp>

#include "Gfx/Image/Image.h"
#include "Ui/Visible/VisibleText.h"
#include "ui/controls/controls.h"
#include "ui/item_grid/store_text.h"

namespace tal {

struct action_place {
    float x, y;
};

// Sets the button's image, caption and place and the hint's text, and shows the prompt.
void set_action_button(button_control& button, const Ostrel::Reference<Ostrel::Image>& image, const char* caption,
                       action_place place, Ostrel::Ui::VisibleText& hint_node, const char* hint,
                       const screen_font& font, image_control& confirm_prompt);

}  // namespace tal
