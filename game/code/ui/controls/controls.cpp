/*
 * Builds image and button controls under a parent and registers them as its members. The text
 * button goes through add_button and then adds its id and caption, so a change to how buttons are
 * created reaches both kinds.
 */
#include "ui/controls/controls.h"

#include "Ui/Font/Font.h"
#include "Ui/TextLayout/Format.h"
#include "Ui/TextLayout/TextLayout.h"

namespace tal {

namespace {

constexpr const char* text_button_image = "pauseScreen_btn.image";
constexpr const char* text_button_font = "DedorivIvodor_BTN_Wide_Small.font";
constexpr int text_button_margin = 20;

}  // namespace

boost::shared_ptr<image_control> add_image(Ostrel::Ui::Control& parent, Ostrel::Reference<Ostrel::Image> image,
                                           const Ostrel::Ui::Xfm2& transform)
{
    auto* control = new image_control(parent.GetScene(), &parent.Node(), std::move(image), transform);
    parent.AddMember(*control);
    // The caller gets another holder of the control's own count, so dropping the result does not
    // delete the control.
    return control->shared();
}

boost::shared_ptr<button_control> add_button(Ostrel::Ui::Control& parent, Ostrel::Reference<Ostrel::Image> normal,
                                             Ostrel::Reference<Ostrel::Image> highlighted,
                                             Ostrel::Reference<Ostrel::Image> disabled)
{
    auto* control = new button_control(parent.GetScene(), &parent.Node(), std::move(normal), std::move(highlighted),
                                       std::move(disabled));
    parent.AddMember(*control);
    return control->shared();
}

boost::shared_ptr<button_control> add_text_button(Ostrel::Ui::Control& parent, const char* text, int id)
{
    Ostrel::Reference<Ostrel::Image> image = Ostrel::Image::GetByName(text_button_image);
    // The width has to be read before the image reference is moved into the button. An image 200
    // wide leaves 180 for the caption.
    const auto width = std::int32_t(image->GetWidth()) - text_button_margin;
    // The empty references mean that this button has no separate highlighted or disabled picture.
    boost::shared_ptr<button_control> button = add_button(parent, std::move(image), {}, {});
    button->SetId(id);
    Ostrel::TextLayout caption;
    Ostrel::LayoutText(text, Ostrel::kNoLimit, Ostrel::kNoLimit, Ostrel::Font::CreateByName(text_button_font), 0, width,
                       Ostrel::Format::kAlignCentre, 0, caption);
    button->SetText(caption);
    return button;
}

}  // namespace tal
