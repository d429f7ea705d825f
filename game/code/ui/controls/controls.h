#pragma once
// The few calls every screen builds its controls with: each creates the control in the parent's
// scene under the parent's node, appends it to the parent's member group and returns a shared
// pointer that shares the control's self count (wrapper.h). Drawing order is creation order.
// Positions are set afterwards with the control's base position, ids with its id setter.

#include <boost/shared_ptr.hpp>

#include "Gfx/Image/Image.h"
#include "Ui/Control/Button.h"
#include "Ui/Control/StaticImage.h"
#include "ui/controls/wrapper.h"

namespace tal {

using image_control = ui_control_detail::wrapper<Ostrel::Ui::StaticImage>;
using button_control = ui_control_detail::wrapper<Ostrel::Ui::Button>;

// An image member (id -1); an empty image reference shows nothing until an image is set.
boost::shared_ptr<image_control> add_image(Ostrel::Ui::Control& parent, Ostrel::Reference<Ostrel::Image> image,
                                           const Ostrel::Ui::Xfm2& transform);
// A button member (id -1 until the screen sets one) with an identity transform; the highlighted
// and disabled images may be empty references.
boost::shared_ptr<button_control> add_button(Ostrel::Ui::Control& parent, Ostrel::Reference<Ostrel::Image> normal,
                                             Ostrel::Reference<Ostrel::Image> highlighted,
                                             Ostrel::Reference<Ostrel::Image> disabled);
// A button on "pauseScreen_btn.image" with the id, captioned with the UTF-8 text laid out in
// "DedorivIvodor_BTN_Wide_Small.font", 20 pixels narrower than the image, lines centred.
boost::shared_ptr<button_control> add_text_button(Ostrel::Ui::Control& parent, const char* text, int id);

}  // namespace tal
