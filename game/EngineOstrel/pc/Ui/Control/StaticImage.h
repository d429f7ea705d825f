#pragma once
// A control that shows one image, through an image node under the control's node.

#include "Gfx/Image/Image.h"
#include "Ui/Control/Control.h"
#include "Ui/Visible/VisibleImage.h"

namespace Ostrel::Ui {

class StaticImage : public Control {
public:
    // The control's node goes under the parent, which must be given: without one the node is
    // out of every tree and nothing is drawn. The transform becomes the base transform.
    StaticImage(Scene& scene, Visible* parent, Reference<Image> image, const Xfm2& transform);

    void SetImage(Reference<Image> image) { m_image.SetImage(std::move(image)); }
    // The image node's alpha; 0 hides it.
    void SetAlpha(float alpha) { m_image.SetAlpha(alpha); }
    VisibleImage& ImageNode() { return m_image; }

private:
    VisibleImage m_image;
};

}  // namespace Ostrel::Ui
