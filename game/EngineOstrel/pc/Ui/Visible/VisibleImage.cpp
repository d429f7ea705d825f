/*
 * Hooks an image into the draw tree by passing the node itself as the delegate's context, which
 * DrawImage casts back to read the current transform, colour and alpha.
 */
#include "Ui/Visible/VisibleImage.h"

namespace Ostrel::Ui {

VisibleImage::VisibleImage()
{
    SetDelegate({this, DrawImage});
}

void VisibleImage::Attach(Visible* parent, Reference<Image> image, const Xfm2& transform)
{
    Visible::Attach(parent, {this, DrawImage});
    m_image = std::move(image);
    SetTransform(transform);
}

void VisibleImage::DrawImage(void* node)
{
    const VisibleImage& self = *static_cast<VisibleImage*>(node);
    if (self.m_image)
        self.m_image->Draw(ToPlacement(self.WorldTransform()), self.Color(), self.AlphaByte(), 0);
}

}  // namespace Ostrel::Ui
