#pragma once
// A control that shows one of three images by its state, with a text over it, and answers hit
// tests on the image it shows. Each image may be missing.

#include <array>

#include "Gfx/Image/Image.h"
#include "Gfx/Process/Process.h"
#include "Ui/Control/Control.h"
#include "Ui/Visible/VisibleImage.h"
#include "Ui/Visible/VisibleText.h"

namespace Ostrel::Ui {

class Button : public Control {
public:
    enum ImageIndex { kNormal, kHighlighted, kDisabled };

    // The control's node goes under the parent, which must be given (as for StaticImage); the
    // image node and then the text node under it. The shown image is chosen at once and then at
    // every update, after the control's animation: the normal image; the disabled one while
    // disabled, when there is one; the highlighted one while highlighted, when there is one,
    // which wins over disabled.
    Button(Scene& scene, Visible* parent, Reference<Image> normal, Reference<Image> highlighted,
           Reference<Image> disabled);

    // A copy of the layout as the caption, all of it shown.
    void SetText(const TextLayout& layout) { m_text.SetText(layout); }
    const std::array<Reference<Image>, 3>& Images() const { return m_images; }
    // Replaces the normal image and shows the image of the state again.
    void SetImage(Reference<Image> image);

    // Whether the point (UI space) lies on the image shown: 0 <= x < width and 0 <= y < height
    // in the image's own pixels from its bottom left. Never without an image.
    bool HitTest(const Matrix<1, 2, float>& point) override;

    VisibleImage& ImageNode() { return m_image; }
    VisibleText& TextNode() { return m_text; }

private:
    static void ChooseImage(void* button);

    Process m_state;
    VisibleImage m_image;
    VisibleText m_text;
    std::array<Reference<Image>, 3> m_images;
};

}  // namespace Ostrel::Ui
