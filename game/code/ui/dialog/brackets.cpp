/*
 * Keeps a dialog's four corner images: they are made together once and from then on only moved,
 * either around a member or far off the screen. The first image stands for the whole set, so while
 * it is null there is nothing to move.
 */
#include "ui/dialog/brackets.h"

namespace tal {

namespace {

constexpr const char* bracket_images[] = {"selectBracket_topLeft.image", "selectBracket_topRight.image",
                                          "selectBracket_bottomLeft.image", "selectBracket_bottomRight.image"};

void move_brackets(dialog& box, float left, float right, float top, float bottom)
{
    if (!box.brackets[0])
        return;
    // The larger y is the top, since place_brackets adds the half height for it.
    box.brackets[0]->SetPosition(left, top);
    box.brackets[1]->SetPosition(right, top);
    box.brackets[2]->SetPosition(left, bottom);
    box.brackets[3]->SetPosition(right, bottom);
}

}  // namespace

void make_brackets_if_missing(dialog& box)
{
    if (box.brackets[0])
        return;
    Ostrel::Ui::Xfm2 transform = Ostrel::Ui::IdentityXfm2();
    transform.t = {1.0f, 1.0f};
    for (std::size_t i = 0; i < box.brackets.size(); ++i)
        box.brackets[i] = add_image(box, Ostrel::Image::GetByName(bracket_images[i]), transform);
}

void place_brackets(dialog& box, const Ostrel::Ui::Control& member)
{
    int half_width = 0;
    int half_height = 0;
    // A member that is no button, or has no normal image, keeps both halves at 0, and all four
    // brackets meet at its position.
    if (const auto* button = dynamic_cast<const Ostrel::Ui::Button*>(&member)) {
        if (const Ostrel::Reference<Ostrel::Image>& image = button->Images()[Ostrel::Ui::Button::kNormal]) {
            // A width of 101 gives 50, so the brackets stand at x - 50 and x + 50.
            half_width = int(image->GetWidth() / 2);
            half_height = int(image->GetHeight() / 2);
        }
    }
    const Ostrel::Matrix<1, 2, float>& at = member.BaseTransform().t;
    move_brackets(box, at.x - float(half_width), at.x + float(half_width), at.y + float(half_height),
                  at.y - float(half_height));
}

void park_brackets(dialog& box)
{
    move_brackets(box, -10000.0f, -10000.0f, 0.0f, 0.0f);
}

}  // namespace tal
