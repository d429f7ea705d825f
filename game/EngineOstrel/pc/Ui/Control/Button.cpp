/*
 * Picks which of a button's three images to show and hit-tests against that choice. ChooseImage
 * runs from the constructor, from SetImage and as the callback of m_state; it reads the flags kept
 * by Control and hands the picked reference to m_image, which HitTest later asks for its image.
 */
#include "Ui/Control/Button.h"

namespace Ostrel::Ui {

Button::Button(Scene& scene, Visible* parent, Reference<Image> normal, Reference<Image> highlighted,
               Reference<Image> disabled)
    : Control(scene, parent),
      m_state(scene.Processes(), {this, ChooseImage}),
      m_images{std::move(normal), std::move(highlighted), std::move(disabled)}
{
    SetParentNode(parent);
    m_image.Attach(&Node(), nullptr, IdentityXfm2());
    m_text.Attach(&Node(), TextLayout(), IdentityXfm2());
    ChooseImage(this);
}

void Button::SetImage(Reference<Image> image)
{
    m_images[kNormal] = std::move(image);
    ChooseImage(this);
}

void Button::ChooseImage(void* button)
{
    Button& self = *static_cast<Button*>(button);
    const Reference<Image>* shown = &self.m_images[kNormal];
    if (!self.IsEnabled() && self.m_images[kDisabled])
        shown = &self.m_images[kDisabled];
    if (self.IsHighlighted() && self.m_images[kHighlighted])
        shown = &self.m_images[kHighlighted];
    self.m_image.SetImage(*shown);
}

bool Button::HitTest(const Matrix<1, 2, float>& point)
{
    const Reference<Image>& image = m_image.ImageRef();
    if (!image)
        return false;
    const Matrix<1, 2, float> local = TransformPoint2(point, m_image.WorldInverse());
    // The origin shifts the point so that 0 is the image's edge: local.x of -3 with an origin of
    // 10 gives x = 7.
    const float x = local.x + image->GetOrigin()[0], y = local.y + image->GetOrigin()[1];
    return x >= 0.0f && x < image->GetWidthF() && y >= 0.0f && y < image->GetHeightF();
}

}  // namespace Ostrel::Ui
