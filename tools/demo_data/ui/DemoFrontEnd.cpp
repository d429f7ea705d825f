// The front end's pictures: a frame round the screen, the back arrow, the action button and the
// prompts that show which key or pad button does what.

#include "ui/DemoFrontEnd.h"

#include "support/DemoPaint.h"

namespace {

const Colour kGold = {0.95f, 0.75f, 0.25f};
const Colour kNight = {0.04f, 0.06f, 0.14f};

// Translucent bars across the top and the bottom, each edged with a gold line toward the middle.
tools::RgbaImage ScreenFrame()
{
    return Picture(1280, 720, [](float, float y, Colour& c) {
        const float from_edge = std::min(y, 720.0f - y);
        if (from_edge < 76.0f) {
            c = kNight;
            return 0.7f;
        }
        if (from_edge < 80.0f) {
            c = kGold;
            return 1.0f;
        }
        return 0.0f;
    });
}

// An arrow pointing left: a triangle head and a shaft.
tools::RgbaImage LeftArrow()
{
    return Picture(90, 60, [](float x, float y, Colour& c) {
        c = kGold;
        const bool head = x >= 6 && x < 40 && std::abs(y - 30) < (x - 6) * 0.8f;
        const bool shaft = x >= 36 && x < 84 && std::abs(y - 30) < 9;
        return head || shaft ? 1.0f : 0.0f;
    });
}

// A key cap: a light rounded key with a darker rim, and a mark of the key on it.
template <class Mark>
tools::RgbaImage KeyCap(unsigned width, Mark mark)
{
    return Picture(width, 40, [width, mark](float x, float y, Colour& c) {
        const float outer = Rounded(x, y, 1, 1, float(width) - 2, 38, 8);
        const float inner = Rounded(x, y, 4, 4, float(width) - 8, 30, 6);
        c = inner > 0.5f ? Colour{0.88f, 0.89f, 0.92f} : Colour{0.35f, 0.37f, 0.42f};
        if (inner > 0.5f && mark(x, y))
            c = {0.15f, 0.16f, 0.2f};
        return outer;
    });
}

// A round pad button of the colour with a lighter ring.
tools::RgbaImage PadButton(unsigned side, Colour colour)
{
    const float centre = float(side) / 2;
    return Picture(side, side, [=](float x, float y, Colour& c) {
        const float disc = Disc(x, y, centre, centre, centre - 1);
        const float inner = Disc(x, y, centre, centre, centre - 4);
        c = inner > 0.5f ? colour : Colour{colour.r * 0.6f + 0.4f, colour.g * 0.6f + 0.4f, colour.b * 0.6f + 0.4f};
        return disc;
    });
}

}  // namespace

std::vector<DemoFile> FrontEndPictures()
{
    return {
        {"screenFrame.image", CentredImage(ScreenFrame())},
        {"navArrow_left.image", CentredImage(LeftArrow())},
        {"empty.image", CentredImage(Picture(200, 60, [](float, float, Colour&) { return 0.0f; }))},
        // Escape: a short bar at the top left of the key; enter: a hooked arrow.
        {"button_escape.image",
         CentredImage(KeyCap(81, [](float x, float y) { return x > 12 && x < 36 && y > 11 && y < 16; }))},
        {"button_enter.image", CentredImage(KeyCap(101,
                                                   [](float x, float y) {
                                                       const bool down = x > 70 && x < 76 && y > 10 && y < 26;
                                                       const bool across = x > 34 && x < 76 && y > 21 && y < 26;
                                                       const bool tip =
                                                           x > 26 && x < 40 && std::abs(y - 23.5f) < 40 - x;
                                                       return down || across || tip;
                                                   }))},
        {"button_b_prev.image", CentredImage(PadButton(45, {0.85f, 0.2f, 0.2f}))},
        {"button_a_next.image", CentredImage(PadButton(47, {0.2f, 0.7f, 0.25f}))},
    };
}

DemoFile NavOptionPicture()
{
    return {"navOption.image", CentredImage(Picture(200, 60, [](float x, float y, Colour& c) {
                const float inner = Rounded(x, y, 3, 3, 194, 54, 14);
                c = inner > 0.5f ? Colour{0.13f, 0.27f, 0.55f} : kGold;
                return Rounded(x, y, 0, 0, 200, 60, 16);
            }))};
}
