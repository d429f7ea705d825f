/*
 * Paints the portraits, backgrounds and bar of the cutscenes from plain shapes and returns them in
 * memory, with their sounds, as a list of named files. The tables of characters, expressions and
 * places drive it: for each entry a painter is run over the pixels of a picture, which is then
 * encoded with its origin. At a pixel, the shape functions give a coverage from 0 to 1, and Layers
 * blends the shapes from back to front, so the order of the Lay calls decides what hides what. The
 * tables are constant and a pixel's layers start afresh, so no state passes between pixels or
 * pictures.
 */
#include "volumes/DemoCinematicArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "audio/DemoSoundShapes.h"
#include "audio/DemoTune.h"
#include "picture/PictureWriter.h"
#include "support/DemoPaint.h"

namespace {

// Coverage of an ellipse, smoothed over about a pixel.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // The distance d is 1 on the outline. Scaling by the smaller radius turns it into pixels: for
    // a circle of radius 10, coverage is 1 at 9.5 from the centre, 0.5 at 10 and 0 at 10.5. A long
    // ellipse has softer ends: with radii 135 and 18 the fade along x takes 7.5 pixels. Both radii
    // must be above zero.
    const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
    return std::clamp((1.0f - d) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f);
}

// Coverage of a line segment of the thickness.
float Stroke(float x, float y, float x0, float y0, float x1, float y1, float thickness)
{
    const float dx = x1 - x0, dy = y1 - y0;
    // The point's projection on the segment, 0 at the start and 1 at the end. The clamp measures
    // points beyond an end from that end, which rounds the ends off. The two ends must differ, or
    // this divides zero by zero.
    const float along = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float distance = std::hypot(x - (x0 + along * dx), y - (y0 + along * dy));
    // With a thickness of 5, coverage is full up to 2 pixels from the middle line and gone at 3.
    return std::clamp(thickness / 2 - distance + 0.5f, 0.0f, 1.0f);
}

// Coverage of a triangle, its corners in either order.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy)
{
    // The sign of the cross product tells which way round the corners run; multiplying by it makes
    // the inside positive for both orders.
    const float turn = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
    const auto inside = [&](float x0, float y0, float x1, float y1) {
        return turn * ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) / std::hypot(x1 - x0, y1 - y0);
    };
    // Each value is the signed distance in pixels to an edge's line, and the smallest one decides.
    // For corners (0,0), (10,0), (0,10) and the point (2,3) they are 3, about 3.5 and 2, so the
    // point lies 2 deep; outside, at least one is negative.
    const float depth = std::min({inside(ax, ay, bx, by), inside(bx, by, cx, cy), inside(cx, cy, ax, ay)});
    return std::clamp(depth + 0.5f, 0.0f, 1.0f);
}

Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A picture built up in layers, each laid over those before with its coverage.
struct Layers {
    // The colour is kept at full strength, not multiplied by the cover, so the painters can hand
    // both on as they are.
    Colour colour{0, 0, 0};
    float cover = 0;

    void Lay(float layer_cover, Colour layer)
    {
        // Besides saving work, this keeps the division below from being 0 / 0 when nothing has
        // been laid yet.
        if (layer_cover <= 0)
            return;
        // The layers below show only through what the new one leaves free. Half cover over half
        // cover gives 0.5 + 0.5 * 0.5 = 0.75, and the new colour weighs 0.5 / 0.75, two thirds. A
        // first layer weighs 1, so the initial black does not tint it.
        const float total = layer_cover + cover * (1 - layer_cover);
        colour = Mix(colour, layer, layer_cover / total);
        cover = total;
    }
};

constexpr Colour Rgb(unsigned hex)
{
    // The top byte is not masked, so the value must not exceed 0xffffff. 0x9e734c gives about
    // 0.62, 0.45 and 0.30.
    return {float(hex >> 16) / 255, float((hex >> 8) & 0xff) / 255, float(hex & 0xff) / 255};
}

constexpr Colour kInk{0.08f, 0.06f, 0.06f};
constexpr Colour kWhite{1, 1, 1};

enum class Ears { None, Long, Round, Pointed, Spikes };
enum class Muzzle { Nose, Beak };
enum class Hat { None, Cap, TopHat, Bow, Helmet, Captain };

// The colours are written as 0xRRGGBB.
struct Character {
    const char* name;
    unsigned fur;
    unsigned shirt;
    Ears ears;
    Muzzle muzzle;
    unsigned nose;  // the beak, for a bird
    Hat hat;
    unsigned hat_colour;
    bool glasses;
};

// The captain's fourth expression shows his third's picture.
constexpr std::string_view kCaptain = "Quill";

// Every speaker of the game's portrait table.
const Character kCharacters[] = {
    {"Hoppel", 0x9e734c, 0x3373bf, Ears::Long, Muzzle::Nose, 0x402626, Hat::None, 0, false},
    {"Nibbles", 0xc7c7bd, 0xbf4c59, Ears::Round, Muzzle::Nose, 0xd97380, Hat::Bow, 0xf273a6, false},
    {"Pip", 0xf2d94c, 0x4ca659, Ears::None, Muzzle::Beak, 0xf28c26, Hat::Cap, 0xd93333, false},
    {"Marla", 0xe68c40, 0x804ca6, Ears::Pointed, Muzzle::Nose, 0xcc6673, Hat::None, 0, false},
    {"Bristle", 0x735238, 0x808c40, Ears::Spikes, Muzzle::Nose, 0x1a1414, Hat::None, 0, false},
    {"Corvin", 0x2e2e3d, 0x8c8c99, Ears::None, Muzzle::Beak, 0xd9bf4c, Hat::TopHat, 0x1a1a1f, false},
    {"Dusty", 0xd9b880, 0x8c5933, Ears::Round, Muzzle::Nose, 0x593326, Hat::Cap, 0xbf9959, false},
    {"Fennick", 0xf2c78c, 0x339999, Ears::Pointed, Muzzle::Nose, 0x261a1a, Hat::None, 0, true},
    {"Grumm", 0x808080, 0x8c3333, Ears::Round, Muzzle::Nose, 0x1a1a1a, Hat::Helmet, 0xe6bf33, false},
    {"Hazel", 0xb25933, 0xf2cc4c, Ears::Pointed, Muzzle::Nose, 0x4c261f, Hat::Bow, 0x4c80e6, true},
    {"Ivo", 0xd9d9e6, 0xf2f2f2, Ears::Round, Muzzle::Nose, 0x994c66, Hat::None, 0, true},
    {"Juniper", 0xcca673, 0x598c40, Ears::Long, Muzzle::Nose, 0x8c4c4c, Hat::Cap, 0x4c59b2, false},
    {"Kestrel", 0xa6664c, 0x4c66bf, Ears::None, Muzzle::Beak, 0xf2cc59, Hat::None, 0, true},
    {"Loam", 0x594c4c, 0xe68026, Ears::None, Muzzle::Nose, 0xf299a6, Hat::Helmet, 0xf2d940, true},
    {"Mott", 0xf2ede0, 0xbf3340, Ears::Long, Muzzle::Nose, 0x331f1a, Hat::TopHat, 0x594033, false},
    {"Quill", 0xb8ccdb, 0x263366, Ears::Spikes, Muzzle::Nose, 0x4c5973, Hat::Captain, 0x1f1f2e, false},
};

// The faces of the expressions 1 to 4: smiling, neutral, surprised and cross.
struct Expression {
    float mouth_curve;  // 1 a smile, -1 a frown
    bool mouth_open;
    float eye_size;
    float brow_tilt;  // the inner ends lowered (cross) or raised
    // In pixels; a positive lift moves the brow up, as y grows downward.
    float brow_lift;
};

// The order is fixed by the file names: expression n is entry n - 1.
const Expression kExpressions[] = {
    {1, false, 1.0f, 0, 0},
    {0, false, 1.0f, 0, 0},
    {0, true, 1.3f, -0.4f, 10},
    {-1, false, 0.85f, 1, -2},
};

// The shapes below stand at fixed pixel positions, so another size would crop the figure or leave
// room around it, not scale it.
constexpr unsigned kPortraitWidth = 320, kPortraitHeight = 420;

float EarsCover(Ears ears, float x, float y, bool inner)
{
    const float shrink = inner ? 0.55f : 1.0f;
    switch (ears) {
    case Ears::Long:
        return std::max(Ellipse(x, y, 135, 95, 24 * shrink, 85 * shrink),
                        Ellipse(x, y, 200, 90, 24 * shrink, 85 * shrink));
    case Ears::Round:
        return std::max(Ellipse(x, y, 100, 145, 34 * shrink, 34 * shrink),
                        Ellipse(x, y, 235, 140, 34 * shrink, 34 * shrink));
    case Ears::Pointed: {
        const auto ear = [&](float ax, float ay, float bx, float by, float cx, float cy) {
            const float mx = (ax + bx + cx) / 3, my = (ay + by + cy) / 3;
            // Pulls a corner towards the triangle's centroid, so that the inner ear sits in the
            // middle of the outer one. For the first ear the centroid's x is 116, and at 0.55 the
            // corner at 88 moves to 100.6.
            const auto in = [&](float v, float m) { return m + (v - m) * shrink; };
            return Triangle(x, y, in(ax, mx), in(ay, my), in(bx, mx), in(by, my), in(cx, mx), in(cy, my));
        };
        return std::max(ear(88, 190, 100, 70, 160, 140), ear(185, 135, 255, 70, 258, 185));
    }
    case Ears::Spikes: {
        if (inner)
            return 0;
        const float angle = std::atan2(y - 215, x - 170);
        // The outline swings between 1.07 and 1.37 times the head's radii, so even the dips stay
        // outside the head, which is laid over it. The whole number 11 gives that many spikes and
        // lets them meet without a seam where the angle jumps from pi to -pi.
        const float reach = 1.22f + 0.15f * std::cos(11 * angle);
        // Down the back of the head only, fading out towards the shoulders.
        return Ellipse(x, y, 170, 215, 95 * reach, 88 * reach) * std::clamp((260 - y) / 30, 0.0f, 1.0f);
    }
    case Ears::None:
        break;
    }
    return 0;
}

void LayHat(Layers& layers, const Character& who, float x, float y)
{
    const Colour colour = Rgb(who.hat_colour);
    const Colour trim = Mix(colour, kWhite, 0.5f);
    // Coverage of everything higher than the edge; multiplied with an ellipse it leaves a dome
    // with a flat base.
    const auto above = [&](float edge) { return std::clamp(edge - y + 0.5f, 0.0f, 1.0f); };
    switch (who.hat) {
    case Hat::Cap:
        layers.Lay(Ellipse(x, y, 165, 142, 88, 50) * above(142), colour);
        layers.Lay(Ellipse(x, y, 238, 142, 62, 10), Mix(colour, kInk, 0.3f));
        layers.Lay(Ellipse(x, y, 165, 93, 8, 6), trim);
        break;
    case Hat::TopHat:
        layers.Lay(Rounded(x, y, 112, 20, 112, 115, 6), colour);
        layers.Lay(Rounded(x, y, 112, 108, 112, 16, 0), {0.75f, 0.15f, 0.15f});
        layers.Lay(Ellipse(x, y, 168, 132, 100, 12), colour);
        break;
    case Hat::Bow:
        layers.Lay(std::max(Ellipse(x, y, 100, 122, 26, 16), Ellipse(x, y, 146, 128, 26, 16)), colour);
        layers.Lay(Ellipse(x, y, 123, 125, 10, 10), Mix(colour, kInk, 0.3f));
        break;
    case Hat::Helmet:
        layers.Lay(Ellipse(x, y, 170, 152, 104, 72) * above(150), colour);
        layers.Lay(Ellipse(x, y, 170, 150, 114, 9), Mix(colour, kInk, 0.3f));
        layers.Lay(Ellipse(x, y, 170, 108, 16, 14), {1.0f, 1.0f, 0.8f});
        break;
    case Hat::Captain:
        layers.Lay(Ellipse(x, y, 170, 112, 82, 58) * above(134), colour);
        layers.Lay(Ellipse(x, y, 170, 134, 135, 18), colour);
        // The brim's own shape cut to a strip around y = 128: full within 2.5 pixels, gone at 3.5.
        // The product keeps the gold band from running past the brim's ends.
        layers.Lay(Ellipse(x, y, 170, 134, 135, 18) * std::clamp(3.5f - std::abs(y - 128), 0.0f, 1.0f),
                   {0.9f, 0.75f, 0.3f});
        layers.Lay(Ellipse(x, y, 170, 92, 13, 13), {0.92f, 0.9f, 0.85f});
        break;
    case Hat::None:
        break;
    }
}

// A speaker from the chest up, facing right, with its origin at the bottom-left corner so that
// it stands on the screen's bottom edge; the right side shows it mirrored.
std::vector<std::uint8_t> Portrait(const Character& who, const Expression& face)
{
    const bool beak = who.muzzle == Muzzle::Beak;
    const float mouth_x = beak ? 258.0f : 238.0f, mouth_y = beak ? 243.0f : 266.0f;
    const Colour fur = Rgb(who.fur), shirt = Rgb(who.shirt), nose = Rgb(who.nose);
    const tools::RgbaImage picture = Picture(kPortraitWidth, kPortraitHeight, [&](float x, float y, Colour& c) {
        Layers layers;
        layers.Lay(Ellipse(x, y, 150, 425, 140, 125), shirt);
        // The ears go under the head, which hides their lower parts. Spikes are darkened so that
        // they stand out from the fur.
        layers.Lay(EarsCover(who.ears, x, y, false), who.ears == Ears::Spikes ? Mix(fur, kInk, 0.4f) : fur);
        layers.Lay(EarsCover(who.ears, x, y, true), Mix(fur, {0.95f, 0.6f, 0.65f}, 0.5f));
        layers.Lay(Ellipse(x, y, 170, 215, 95, 88), fur);
        if (beak) {
            layers.Lay(Triangle(x, y, 222, 220, 222, 262, 300, 242), nose);
        } else {
            layers.Lay(Ellipse(x, y, 232, 248, 48, 34), Mix(fur, kWhite, 0.55f));
            layers.Lay(Ellipse(x, y, 268, 232, 13, 10), nose);
        }
        for (const float eye_x : {150.0f, 212.0f}) {
            const float eye_y = 192, s = face.eye_size;
            layers.Lay(Ellipse(x, y, eye_x, eye_y, 13 * s, 17 * s), kWhite);
            // The pupils are set off to the right, the way the speaker faces.
            layers.Lay(Ellipse(x, y, eye_x + 4, eye_y + 2, 6 * s, 8 * s), kInk);
            // The inner end of a brow is the one towards the other eye.
            const float brow_y = eye_y - 17 * s - 12 - face.brow_lift;
            // 181 is the midpoint between the eyes at 150 and 212.
            const float inner = eye_x < 181 ? 1.0f : -1.0f;
            // For the cross face the tilt is 1 and brow_y is 192 - 14.45 - 12 + 2 = 167.55. The
            // left eye's brow then runs from 161.55 at its outer end down to 173.55 at its inner
            // end; the right one mirrors it through the sign of inner.
            layers.Lay(Stroke(x, y, eye_x - 14, brow_y - inner * face.brow_tilt * 6, eye_x + 14,
                              brow_y + inner * face.brow_tilt * 6, 5),
                       Mix(fur, kInk, 0.7f));
            if (who.glasses)
                layers.Lay(std::min(Ellipse(x, y, eye_x, eye_y, 23, 23), 1.0f - Ellipse(x, y, eye_x, eye_y, 19, 19)),
                           kInk);
        }
        // The bridge spans exactly the gap between the two rings of radius 23: 150 + 23 = 173 and
        // 212 - 23 = 189.
        if (who.glasses)
            layers.Lay(Stroke(x, y, 173, 191, 189, 191, 4), kInk);
        if (face.mouth_open) {
            layers.Lay(Ellipse(x, y, mouth_x, mouth_y + 2, 11, 14), {0.35f, 0.08f, 0.1f});
        } else {
            const float u = (x - mouth_x) / 24;
            // A parabola over u from -1 to 1. For a smile its middle is 3 pixels below mouth_y and
            // its ends 6 above; a curve of -1 turns it over, and 0 leaves a straight line.
            const float curve_y = mouth_y + face.mouth_curve * (3 - 9 * u * u);
            const float span = std::clamp((1 - std::abs(u)) * 24 + 0.5f, 0.0f, 1.0f);
            layers.Lay(std::clamp(2.2f - std::abs(y - curve_y), 0.0f, 1.0f) * span, kInk);
        }
        // The hat comes last, so it covers the head, the ears and any brow it reaches.
        LayHat(layers, who, x, y);
        c = layers.colour;
        return layers.cover;
    });
    return tools::WriteImage(picture, {0, int(kPortraitHeight)});
}

// The blank portrait holds a place without a face: the portraits' size, nothing painted.
std::vector<std::uint8_t> BlankPortrait()
{
    return tools::WriteImage(Picture(kPortraitWidth, kPortraitHeight, [](float, float, Colour&) { return 0.0f; }),
                             {0, int(kPortraitHeight)});
}

// What stands along a place's horizon.
enum class Skyline { Windows, Shopfronts, Timbers, Dunes, Roofs, Tubes, Posts, Masts, Tombstones };

struct Place {
    const char* name;
    Colour sky;
    Colour ground;
    Colour shape;
    Skyline skyline;
    bool outdoors;  // a sun or moon in the sky
};

// Kept out of kPlaces because it has a single picture, without a view number in its name.
const Place kDefaultPlace = {"default",          {0.3f, 0.32f, 0.45f}, {0.2f, 0.18f, 0.2f},
                             {0.1f, 0.1f, 0.2f}, Skyline::Windows,     false};

// Every place of the game's background table.
const Place kPlaces[] = {
    {"House", {0.95f, 0.78f, 0.55f}, {0.45f, 0.3f, 0.2f}, {0.55f, 0.75f, 0.95f}, Skyline::Windows, false},
    {"Mall", {0.55f, 0.8f, 0.85f}, {0.7f, 0.7f, 0.72f}, {0.95f, 0.9f, 0.4f}, Skyline::Shopfronts, false},
    {"Mines", {0.3f, 0.22f, 0.16f}, {0.4f, 0.33f, 0.22f}, {0.55f, 0.38f, 0.2f}, Skyline::Timbers, false},
    {"Desert", {0.45f, 0.7f, 0.95f}, {0.9f, 0.75f, 0.45f}, {0.85f, 0.68f, 0.4f}, Skyline::Dunes, true},
    {"Works", {0.6f, 0.58f, 0.55f}, {0.3f, 0.3f, 0.32f}, {0.35f, 0.28f, 0.25f}, Skyline::Roofs, false},
    {"Labs", {0.88f, 0.92f, 0.95f}, {0.75f, 0.78f, 0.82f}, {0.4f, 0.85f, 0.6f}, Skyline::Tubes, false},
    {"Harbour", {0.55f, 0.75f, 0.9f}, {0.15f, 0.35f, 0.55f}, {0.45f, 0.32f, 0.2f}, Skyline::Posts, true},
    {"Ship", {0.4f, 0.45f, 0.55f}, {0.42f, 0.28f, 0.16f}, {0.88f, 0.86f, 0.8f}, Skyline::Masts, true},
    {"Graveyard", {0.12f, 0.12f, 0.25f}, {0.18f, 0.25f, 0.15f}, {0.55f, 0.55f, 0.58f}, Skyline::Tombstones, true},
};

// Sky lies above this row and floor from it down. Shapes that end here stand on the line; dunes,
// posts and tombstones reach below it, over the floor.
constexpr float kHorizon = 470.0f;

// The coverage and colour of the skyline's shapes at a point; `x` is already shifted by the view.
float SkylineCover(Skyline skyline, Colour shape, float x, float y, Colour& c)
{
    // The position within a pattern that repeats each period. Adding 10000 keeps the argument
    // positive, since fmod takes the sign of its first operand, but it also moves the pattern:
    // with a period of 220, x = 0 falls at 100. A shape must fit between 0 and the period or it is
    // cut off.
    const auto column = [&](float period) { return std::fmod(x + 10000.0f, period); };
    // Coverage of a band, 0.5 at both limits. The product of one in x and one in y is a rectangle.
    const auto between = [](float v, float low, float high) {
        return std::clamp(std::min(v - low, high - v) + 0.5f, 0.0f, 1.0f);
    };
    c = shape;
    switch (skyline) {
    case Skyline::Windows: {
        const float col = column(220);
        const float pane = between(col, 60, 160) * between(y, 180, 380);
        const float frame = std::max(between(col, 106, 114), between(y, 276, 284));
        // The bars are cut out of the pane, so the sky behind shows as the window's frame.
        return pane * (1.0f - frame);
    }
    case Skyline::Shopfronts: {
        const float col = column(320);
        return std::max(between(col, 40, 280) * between(y, 300, kHorizon), Ellipse(col, y, 160, 300, 120, 80));
    }
    case Skyline::Timbers: {
        const float col = column(380);
        return std::max(std::max(between(col, 40, 70), between(col, 310, 340)) * between(y, 130, kHorizon),
                        between(col, 20, 360) * between(y, 120, 160));
    }
    case Skyline::Dunes: {
        // The crest moves between 307 and 413. It is computed from x itself, not from a column, so
        // the dunes do not repeat like the cacti.
        const float crest = 360 + 35 * std::sin(x / 170) + 18 * std::sin(x / 61 + 1);
        const float cactus = between(column(640), 300, 330) * between(y, 250, crest);
        // A point returns one colour for both shapes, so the one covering more than half of it
        // decides.
        if (cactus > 0.5f)
            c = {0.3f, 0.55f, 0.3f};
        return std::max(cactus, between(y, crest, 720));
    }
    case Skyline::Roofs: {
        // A saw-tooth: over 240 pixels the roof climbs from y = 330 to nearly 260, then drops
        // straight back.
        const float roof = 330 - 70 * std::fmod(x + 10000.0f, 240.0f) / 240.0f;
        return std::max(between(y, roof, kHorizon), between(column(520), 100, 150) * between(y, 110, kHorizon));
    }
    case Skyline::Tubes: {
        const float col = column(260);
        const float glass = Rounded(col, y, 90, 110, 70, 330, 35);
        if (y < 220)
            c = Mix(shape, kWhite, 0.7f);
        return glass;
    }
    case Skyline::Posts: {
        const float posts = between(column(180), 80, 104) * between(y, 360, 600);
        return std::max(posts, between(y, 400, 420));
    }
    case Skyline::Masts: {
        const float col = column(560);
        const float mast = between(col, 260, 286) * between(y, 30, kHorizon);
        // Half a sine wave over the sail's height: 0 at y = 70 and 330, and 30 at 200, where the
        // left edge bulges from 90 to 60.
        const float billow = 30 * std::sin(3.14159f * (y - 70) / 260);
        const float sail = between(col, 90 - billow, 250) * between(y, 70, 330);
        if (mast > 0.5f)
            c = Mix(shape, kInk, 0.7f);
        return std::max(mast, sail);
    }
    case Skyline::Tombstones:
        return Rounded(column(170), y, 50, 360, 70, 130, 30);
    }
    return 0;
}

// A full-window scene: a sky over a floor, with the place's skyline; the second view of a place
// looks along it at dusk.
std::vector<std::uint8_t> Background(const Place& place, int view)
{
    const float dusk = view == 2 ? 0.35f : 0.0f;
    // Only the skyline is shifted; the sun or moon has its own place in each view.
    const float shift = view == 2 ? 137.0f : 0.0f;
    const Colour sky = Mix(place.sky, {0.25f, 0.15f, 0.35f}, dusk);
    const float light_x = view == 2 ? 230.0f : 1050.0f, light_y = view == 2 ? 170.0f : 120.0f;
    const tools::RgbaImage picture = Picture(1280, 720, [&](float x, float y, Colour& c) {
        Layers layers;
        // The sky pales towards the horizon and the floor darkens away from it: at the bottom row
        // by about 250 / 500 = 0.5, and 0.175 more at dusk. Both are laid with full cover, so the
        // picture is opaque.
        if (y < kHorizon)
            layers.Lay(1, Mix(sky, kWhite, y / kHorizon * 0.35f));
        else
            layers.Lay(1, Mix(place.ground, kInk, (y - kHorizon) / 500.0f + dusk * 0.5f));
        // Laid before the skyline, so that masts or tombstones can stand in front of it.
        if (place.outdoors)
            layers.Lay(Ellipse(x, y, light_x, light_y, 60, 60), {1.0f, 0.95f, 0.75f});
        Colour shape{};
        // The dusk tint is put in beforehand, so the colours that SkylineCover derives from the
        // shape's colour darken with it. The result comes back through the last argument.
        const float cover = SkylineCover(place.skyline, Mix(place.shape, kInk, dusk * 0.5f), x + shift, y, shape);
        layers.Lay(cover, shape);
        c = layers.colour;
        return 1.0f;
    });
    return tools::WriteImage(picture, {640, 360});
}

std::vector<std::uint8_t> Bar()
{
    // The top 4 rows are a solid gold line; the rest is dark and lets 12 percent of the scene
    // through.
    const tools::RgbaImage picture = Picture(1280, 170, [](float, float y, Colour& c) {
        c = y < 4 ? Colour{0.85f, 0.7f, 0.3f} : Colour{0.04f, 0.04f, 0.09f};
        return y < 4 ? 1.0f : 0.88f;
    });
    return tools::WriteImage(picture, {640, 85});
}

}  // namespace

std::vector<DemoFile> DemoCinematicArt()
{
    std::vector<DemoFile> files = {
        {"Cinematic_Bar.image", Bar()},
        {"Cinematic_BG_default.image", Background(kDefaultPlace, 1)},
        {"Cinematic_Portrait_Blank.image", BlankPortrait()},
        {"Cinematic_Portrait_Slide_In.wave", Chirp(300, 700, 0.18f, 0.65f)},
        {"Cinematic_Portrait_Slide_Out.wave", Chirp(700, 280, 0.18f, 0.65f)},
        {"Cinematic_Button_Confirm.wave", Chirp(1200, 1000, 0.06f, 0.65f)},
        {"CinematicMusic.wave",
         DemoTune({330, 392, 440, 392, 330, 294, 262, 0, 294, 330, 392, 330, 294, 262, 247, 0}, 0.35f, 0.3f)},
        // The demo's cutscenes give the two heroes voices.
        {"Voice_Hoppel.wave", Murmur(260, 9)},
        {"Voice_Nibbles.wave", Murmur(380, 8)},
    };
    for (const Place& place : kPlaces)
        for (const int view : {1, 2})
            files.push_back({"Cinematic_BG_" + std::string(place.name) + "_" + std::to_string(view) + ".image",
                             Background(place, view)});
    // Comparing with a string_view compares the characters, not the pointers. Fifteen speakers get
    // four pictures and the captain three, 63 in all.
    for (const Character& who : kCharacters)
        for (int expression = 1; expression <= (who.name == kCaptain ? 3 : 4); ++expression)
            files.push_back({std::string(who.name) + "_" + std::to_string(expression) + ".image",
                             Portrait(who, kExpressions[expression - 1])});
    return files;
}
