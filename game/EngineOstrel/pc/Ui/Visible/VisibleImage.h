#pragma once
// A visible that draws an image at its world transform, in its colour and alpha.

#include "Gfx/Image/Image.h"
#include "Ui/Visible/Visible.h"

namespace Ostrel::Ui {

class VisibleImage : public Visible {
public:
    // A free node without an image.
    VisibleImage();
    // Under the parent (free for a null one) with the image and local transform.
    void Attach(Visible* parent, Reference<Image> image, const Xfm2& transform);
    void SetImage(Reference<Image> image) { m_image = std::move(image); }
    const Reference<Image>& ImageRef() const { return m_image; }

private:
    static void DrawImage(void* node);

    Reference<Image> m_image;
};

}  // namespace Ostrel::Ui
