// The front end's pictures: a frame round the screen, the back arrow, the action button and the
// prompts that show which key or pad button does what.

#include "ui/DemoFrontEnd.h"

#include <memory>
#include <string>

#include "support/DemoLettering.h"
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

// An arrow pointing left: a triangle head and a shaft, night blue inside a gold rim, so that the
// back button's white caption reads on it.
tools::RgbaImage LeftArrow()
{
    const auto inside = [](float x, float y) {
        const bool head = x >= 6 && x < 40 && std::abs(y - 30) < (x - 6) * 0.8f;
        const bool shaft = x >= 36 && x < 84 && std::abs(y - 30) < 11;
        return head || shaft;
    };
    return Picture(90, 60, [&](float x, float y, Colour& c) {
        if (!inside(x, y))
            return 0.0f;
        bool deep = true;
        for (int step = 0; step < 8 && deep; ++step) {
            const float angle = float(step) * 0.785398f;
            deep = inside(x + 3 * std::cos(angle), y + 3 * std::sin(angle));
        }
        c = deep ? Colour{0.13f, 0.27f, 0.55f} : kGold;
        return 1.0f;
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

// A rounded panel of the fill colour with a rim of the border colour, lighter toward the top.
tools::RgbaImage Panel(unsigned width, unsigned height, float radius, Colour fill, Colour border, float opacity = 1.0f)
{
    return Picture(width, height, [=](float x, float y, Colour& c) {
        const float inner = Rounded(x, y, 3, 3, float(width) - 6, float(height) - 6, radius - 3);
        const float light = 1.15f - 0.3f * y / float(height);
        c = inner > 0.5f ? Colour{fill.r * light, fill.g * light, fill.b * light} : border;
        return Rounded(x, y, 0, 0, float(width), float(height), radius) * (inner > 0.5f ? opacity : 1.0f);
    });
}

// Paints the colour at the coverage over what the pixel holds (colour and coverage).
void Over(Colour& c, float& cover, Colour top, float topCover)
{
    const float shown = topCover + cover * (1 - topCover);
    if (shown <= 0)
        return;
    const float below = cover * (1 - topCover) / shown;
    c = {top.r * (topCover / shown) + c.r * below, top.g * (topCover / shown) + c.g * below,
         top.b * (topCover / shown) + c.b * below};
    cover = shown;
}

// A logo: a word in the demo's lettering, lit from above from the light colour to the deep one,
// with a dark rim and a drop shadow, over a rounded panel of the fill colour.
tools::RgbaImage Logo(unsigned width, unsigned height, const char* word, unsigned pixelSize, Colour fill, Colour light,
                      Colour deep)
{
    const Lettering letters(word, pixelSize);
    const float left = std::round((float(width) - letters.Width()) / 2);
    const float top = std::round((float(height) - letters.Height()) / 2);
    const float rim = float(pixelSize) / 16;
    const Colour dark = {0.18f, 0.07f, 0.03f};
    return Picture(width, height, [&](float x, float y, Colour& c) {
        const float u = x - left, v = y - top;
        const float inner = Rounded(x, y, 4, 4, float(width) - 8, float(height) - 8, float(height) / 2 - 4);
        float cover = Rounded(x, y, 0, 0, float(width), float(height), float(height) / 2);
        c = inner > 0.5f ? fill : kGold;
        Over(c, cover, {0, 0, 0}, 0.55f * letters.Outline(u - rim, v - rim * 1.5f, rim));
        Over(c, cover, dark, letters.Outline(u, v, rim));
        const float lit = std::clamp(v / letters.Height(), 0.0f, 1.0f);
        Over(c, cover,
             {light.r + (deep.r - light.r) * lit, light.g + (deep.g - light.g) * lit,
              light.b + (deep.b - light.b) * lit},
             letters.Cover(u, v));
        return cover;
    });
}

// A round creature: a body of the colour, a lighter belly, two eyes and two ears or horns.
tools::RgbaImage Character(unsigned width, unsigned height, Colour body, bool horns)
{
    const float w = float(width), h = float(height);
    return Picture(width, height, [=](float x, float y, Colour& c) {
        const float torso = Disc(x, y, w / 2, h * 0.62f, w * 0.42f);
        const float belly = Disc(x, y, w / 2, h * 0.7f, w * 0.24f);
        const float eye =
            std::max(Disc(x, y, w * 0.38f, h * 0.5f, w * 0.06f), Disc(x, y, w * 0.62f, h * 0.5f, w * 0.06f));
        const auto ear = [&](float cx) {
            const float tip = horns ? 0.16f : 0.22f;
            return std::clamp(1.0f - std::hypot((x - cx) / (w * 0.08f), (y - h * 0.3f) / (h * tip)), 0.0f, 1.0f) *
                   20.0f;
        };
        c = eye > 0.5f              ? Colour{0.08f, 0.08f, 0.1f}
            : belly > 0.5f          ? Colour{0.97f, 0.92f, 0.8f}
            : horns && torso < 0.5f ? Colour{0.9f, 0.85f, 0.7f}
                                    : body;
        return std::max({torso, ear(w * 0.3f), ear(w * 0.7f)});
    });
}

// A world's picture: a sky, a ground of the colour and a landmark shape on it.
tools::RgbaImage World(Colour sky, Colour ground, Colour landmark, int shape, bool locked)
{
    return Picture(240, 300, [=](float x, float y, Colour& c) {
        const float frame = Rounded(x, y, 0, 0, 240, 300, 18);
        const float inner = Rounded(x, y, 6, 6, 228, 288, 13);
        const float horizon = 190 + 12 * std::sin(x / 30);
        bool mark = false;
        if (shape == 0)
            mark = x > 80 && x < 160 && y > 120 && y < horizon && !(x > 108 && x < 132 && y > 150);  // a house
        else if (shape == 1)
            mark = std::abs(x - 120) < (y - 60) * 0.7f && y < horizon;  // a peak
        else if (shape == 2)
            mark = (x > 60 && x < 110 && y > 90 && y < horizon) || (x > 130 && x < 190 && y > 130 && y < horizon);
        else
            mark = (y > 150 && y < 185 && x > 50 && x < 190) || (x > 115 && x < 122 && y > 80 && y < 150);
        Colour shown = inner < 0.5f ? kGold : y > horizon ? ground : mark ? landmark : sky;
        if (locked) {
            const float grey = (shown.r + shown.g + shown.b) / 3 * 0.6f;
            shown = {grey, grey, grey + 0.03f};
            const bool shackle = std::abs(std::hypot(x - 120, y - 130) - 28) < 7 && y < 135;
            const bool body = x > 82 && x < 158 && y > 130 && y < 195;
            if (shackle || body)
                shown = {0.75f, 0.72f, 0.6f};
        }
        c = shown;
        return frame;
    });
}

// A level's backdrop: a sky fading to the horizon over a ground of the place's colour, with hills.
tools::RgbaImage Backdrop(Colour sky, Colour ground, float phase)
{
    return Picture(1280, 720, [=](float x, float y, Colour& c) {
        const float hills = 430 + 40 * std::sin(x / 160 + phase) + 20 * std::sin(x / 57 + 2 * phase);
        const float fade = y / 720;
        c = y > hills ? Colour{ground.r * (1.2f - fade * 0.4f), ground.g * (1.2f - fade * 0.4f), ground.b}
                      : Colour{sky.r + fade * 0.3f, sky.g + fade * 0.3f, sky.b + fade * 0.1f};
        return 1.0f;
    });
}

// A padlock: a shackle over a body.
tools::RgbaImage Lock(unsigned width, unsigned height)
{
    const float w = float(width), h = float(height);
    return Picture(width, height, [=](float x, float y, Colour& c) {
        const bool shackle = std::abs(std::hypot(x - w / 2, y - h * 0.4f) - w * 0.3f) < w * 0.08f && y < h * 0.45f;
        const float body = Rounded(x, y, w * 0.08f, h * 0.42f, w * 0.84f, h * 0.55f, 8);
        const bool hole = Disc(x, y, w / 2, h * 0.66f, w * 0.08f) > 0.5f;
        c = shackle ? Colour{0.7f, 0.72f, 0.75f} : hole ? Colour{0.2f, 0.15f, 0.05f} : kGold;
        return shackle ? 1.0f : body;
    });
}

// A clock face with two hands.
tools::RgbaImage Clock(unsigned side)
{
    const float r = float(side) / 2;
    return Picture(side, side, [=](float x, float y, Colour& c) {
        const bool hands = (std::abs(x - r) < r * 0.08f && y < r && y > r * 0.35f) ||
                           (std::abs(y - r) < r * 0.08f && x > r && x < r * 1.5f);
        c = hands ? Colour{0.1f, 0.1f, 0.15f} : Disc(x, y, r, r, r * 0.8f) > 0.5f ? Colour{0.95f, 0.95f, 0.9f} : kGold;
        return Disc(x, y, r, r, r - 1);
    });
}

// A coin with a raised rim.
tools::RgbaImage Coin(unsigned side)
{
    const float r = float(side) / 2;
    return Picture(side, side, [=](float x, float y, Colour& c) {
        const bool rim = Disc(x, y, r, r, r * 0.72f) < 0.5f;
        c = rim ? Colour{0.8f, 0.55f, 0.1f} : Colour{0.98f, 0.8f, 0.25f};
        return Disc(x, y, r, r, r - 1);
    });
}

// A big arrow pointing right.
tools::RgbaImage BigArrow(Colour colour)
{
    return Picture(200, 120, [=](float x, float y, Colour& c) {
        const bool shaft = x > 10 && x < 120 && std::abs(y - 60) < 26;
        const bool head = x >= 110 && x < 192 && std::abs(y - 60) < (192 - x) * 0.68f;
        c = colour;
        return shaft || head ? 1.0f : 0.0f;
    });
}

}  // namespace

std::vector<DemoFile> FrontEndPictures()
{
    std::vector<DemoFile> pictures = {
        {"screenFrame.image", CentredImage(ScreenFrame())},
        {"navArrow_left.image", CentredImage(LeftArrow())},
        {"empty.image", CentredImage(Picture(200, 60, [](float, float, Colour&) { return 0.0f; }))},
        // Escape: the key's name; enter: a hooked arrow.
        {"button_escape.image",
         CentredImage(KeyCap(81,
                             [escape = std::make_shared<Lettering>("Esc", 20)](float x, float y) {
                                 return escape->Cover(x - std::round((81 - escape->Width()) / 2),
                                                      y - std::round((40 - escape->Height()) / 2)) > 0.5f;
                             }))},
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
        // The title screen.
        {"gameLogo.image",
         CentredImage(Logo(600, 180, "Talvenor", 104, kNight, {1.0f, 0.93f, 0.55f}, {0.95f, 0.45f, 0.1f}))},
        {"BTN_Start_Up.image", CentredImage(Panel(300, 90, 30, {0.2f, 0.65f, 0.3f}, kGold))},
        {"titleCharacter_1.image", CentredImage(Character(360, 440, {0.85f, 0.55f, 0.25f}, false))},
        {"titleCharacter_2.image", CentredImage(Character(320, 400, {0.45f, 0.55f, 0.85f}, true))},
        // The file select.
        {"fileEntry.image", CentredImage(Panel(700, 110, 24, {0.1f, 0.2f, 0.45f}, kGold, 0.9f))},
        {"fileEntry_disabled.image", CentredImage(Panel(700, 110, 24, {0.3f, 0.3f, 0.33f}, {0.5f, 0.5f, 0.5f}, 0.8f))},
        {"tinyIcon_clock.image", CentredImage(Clock(30))},
        {"tinyIcon_coins.image", CentredImage(Coin(30))},
        // The hub.
        {"planet.image", CentredImage(Picture(300, 300,
                                              [](float x, float y, Colour& c) {
                                                  const bool land = std::sin(x / 23) * std::cos(y / 31) > 0.3f;
                                                  c = land ? Colour{0.3f, 0.65f, 0.25f} : Colour{0.15f, 0.35f, 0.8f};
                                                  return Disc(x, y, 150, 150, 140);
                                              }))},
        {"store.image", CentredImage(Picture(300, 300,
                                             [](float x, float y, Colour& c) {
                                                 const bool awning = y > 60 && y < 120;
                                                 c = awning ? (int(x) / 30 % 2 ? Colour{0.9f, 0.2f, 0.2f}
                                                                               : Colour{1, 1, 1})
                                                            : Colour{0.85f, 0.7f, 0.45f};
                                                 if (y > 170 && y < 280 && x > 120 && x < 180)
                                                     c = {0.4f, 0.25f, 0.1f};
                                                 return x > 30 && x < 270 && y > 60 && y < 280 ? 1.0f : 0.0f;
                                             }))},
        // The hub sets its labels 10 above the banners' place: the banner's middle.
        {"banner.image", tools::WriteImage(Panel(300, 60, 20, {0.55f, 0.12f, 0.15f}, kGold), {150, 40})},
        // Beside the hub's store label, on the store's category boxes and at the lock's place of
        // an item box.
        {"mark_new.image", CentredImage(Panel(26, 26, 13, {0.95f, 0.2f, 0.3f}, {1, 1, 1}))},
        // The world select.
        {"world_suburbia.image",
         CentredImage(World({0.5f, 0.75f, 1}, {0.3f, 0.7f, 0.3f}, {0.85f, 0.4f, 0.3f}, 0, false))},
        {"world_mountains.image",
         CentredImage(World({0.6f, 0.8f, 1}, {0.9f, 0.85f, 0.4f}, {0.55f, 0.5f, 0.45f}, 1, false))},
        {"world_vexco.image",
         CentredImage(World({0.3f, 0.3f, 0.4f}, {0.4f, 0.4f, 0.45f}, {0.6f, 0.65f, 0.75f}, 2, false))},
        {"world_kraken.image",
         CentredImage(World({0.15f, 0.2f, 0.4f}, {0.1f, 0.3f, 0.45f}, {0.45f, 0.3f, 0.2f}, 3, false))},
        {"world_mountains_locked.image",
         CentredImage(World({0.6f, 0.8f, 1}, {0.9f, 0.85f, 0.4f}, {0.55f, 0.5f, 0.45f}, 1, true))},
        {"world_vexco_locked.image",
         CentredImage(World({0.3f, 0.3f, 0.4f}, {0.4f, 0.4f, 0.45f}, {0.6f, 0.65f, 0.75f}, 2, true))},
        // The logos of the two franchises over the worlds: the story's three worlds and the
        // Kraken's cove.
        {"worldLogo_1.image",
         CentredImage(Logo(500, 100, "Talvenor", 60, kNight, {1.0f, 0.93f, 0.55f}, {0.95f, 0.45f, 0.1f}))},
        {"worldLogo_2.image",
         CentredImage(Logo(240, 100, "Kraken", 46, {0.05f, 0.2f, 0.28f}, {0.75f, 1.0f, 0.9f}, {0.2f, 0.65f, 0.6f}))},
        {"textBox.image", CentredImage(Panel(220, 50, 16, {0.05f, 0.08f, 0.15f}, kGold, 0.85f))},
        // The level select.
        {"levelBox.image", CentredImage(Panel(120, 120, 20, {0.12f, 0.25f, 0.55f}, kGold))},
        {"levelBoxSelected.image", CentredImage(Panel(120, 120, 20, {0.95f, 0.6f, 0.15f}, {1, 1, 1}))},
        {"largeLock.image", CentredImage(Lock(80, 100))},
        {"iconClock.image", CentredImage(Clock(50))},
        {"iconCoins.image", CentredImage(Coin(50))},
        {"bigArrow.image", CentredImage(BigArrow({0.25f, 0.8f, 0.3f}))},
        {"bigArrowDisabled.image", CentredImage(BigArrow({0.45f, 0.45f, 0.48f}))},
    };
    // Each world's four levels, in pairs of one place: its sky and ground, the hills moved on.
    const struct {
        const char* name;
        Colour sky, ground;
    } places[] = {
        {"bg_suburbia_hoppel", {0.45f, 0.7f, 0.95f}, {0.3f, 0.6f, 0.25f}},
        {"bg_suburbia_mall", {0.6f, 0.75f, 0.9f}, {0.6f, 0.55f, 0.5f}},
        {"bg_mountains_cheese", {0.55f, 0.65f, 0.85f}, {0.85f, 0.75f, 0.3f}},
        {"bg_mountains_area", {0.3f, 0.35f, 0.6f}, {0.55f, 0.45f, 0.35f}},
        {"bg_vexco_assembly", {0.25f, 0.25f, 0.3f}, {0.45f, 0.45f, 0.5f}},
        {"bg_vexco_labs", {0.2f, 0.3f, 0.35f}, {0.35f, 0.6f, 0.6f}},
        {"bg_kraken_ghostship", {0.12f, 0.15f, 0.3f}, {0.1f, 0.25f, 0.35f}},
        {"bg_kraken_graveyard", {0.2f, 0.15f, 0.3f}, {0.3f, 0.3f, 0.25f}},
    };
    for (const auto& place : places)
        for (int level = 1; level <= 2; ++level)
            pictures.push_back({std::string(place.name) + std::to_string(level) + ".image",
                                CentredImage(Backdrop(place.sky, place.ground, float(level)))});
    return pictures;
}

DemoFile NavOptionPicture()
{
    return {"navOption.image", CentredImage(Picture(200, 60, [](float x, float y, Colour& c) {
                const float inner = Rounded(x, y, 3, 3, 194, 54, 14);
                c = inner > 0.5f ? Colour{0.13f, 0.27f, 0.55f} : kGold;
                return Rounded(x, y, 0, 0, 200, 60, 16);
            }))};
}
