/*
 * Hangs an image node under the control's node and stores the transform, which the next Animate
 * applies.
 */
#include "Ui/Control/StaticImage.h"

namespace Ostrel::Ui {

StaticImage::StaticImage(Scene& scene, Visible* parent, Reference<Image> image, const Xfm2& transform)
    : Control(scene, parent)
{
    SetParentNode(parent);
    m_image.Attach(&Node(), std::move(image), IdentityXfm2());
    SetTransform(transform);
}

}  // namespace Ostrel::Ui
