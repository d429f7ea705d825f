// The heads-up display's content. Pictures are painted from signed distances (negative inside
// a shape), each layer blended over the ones below, and have their origin at their centre. The
// meters leave a dark trough where the HUD draws their fills: the heart fill 177 x 36 from 67
// left and 17 below the heart meter's centre, the boss fill 665 x 17 from 344 left and 7 below
// the boss meter's. The arrow model points along -z, the way the HUD expects it to face.

#include "ui/DemoHud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "files/Files.h"
#include "model/MeshWriter.h"
#include "model/ResourceWriter.h"
#include "models/DemoModel.h"
#include "picture/PictureWriter.h"
#include "texture/TextureWriter.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Colour {
    float r, g, b, a;
};

// Pixel centres in picture coordinates: x right, y down, from the top-left corner.
using Distance = std::function<float(float x, float y)>;

class Canvas {
public:
    Canvas(unsigned width, unsigned height) : m_image{width, height, std::vector<std::uint8_t>(width * height * 4)} {}

    // The shape in the colour, edges smoothed over a pixel; the colour's alpha scales it.
    void Paint(const Distance& shape, Colour colour)
    {
        for (unsigned y = 0; y < m_image.height; ++y) {
            for (unsigned x = 0; x < m_image.width; ++x) {
                const float cover = std::clamp(0.5f - shape(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
                Blend(x, y, colour, cover * colour.a);
            }
        }
    }
    // A colour that varies over the picture, inside the shape.
    void Shade(const Distance& shape, const std::function<Colour(float x, float y)>& colour)
    {
        for (unsigned y = 0; y < m_image.height; ++y) {
            for (unsigned x = 0; x < m_image.width; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float cover = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
                const Colour c = colour(px, py);
                Blend(x, y, c, cover * c.a);
            }
        }
    }

    std::vector<std::uint8_t> Image() const
    {
        return tools::WriteImage(m_image, {int(m_image.width / 2), int(m_image.height / 2)});
    }
    // With the origin at the bottom left corner, so that it is drawn up and right of its place.
    std::vector<std::uint8_t> ImageFromBottomLeft() const
    {
        return tools::WriteImage(m_image, {0, int(m_image.height)});
    }
    std::vector<std::uint8_t> Texture() const
    {
        return tools::WriteTexture(m_image.pixels.data(), m_image.width, m_image.height, tools::TextureFormat::Rgba8);
    }

private:
    void Blend(unsigned x, unsigned y, Colour c, float alpha)
    {
        if (alpha <= 0.0f)
            return;
        std::uint8_t* pixel = &m_image.pixels[(std::size_t(y) * m_image.width + x) * 4];
        const float below = float(pixel[3]) / 255.0f;
        const float out = alpha + below * (1.0f - alpha);
        const float channels[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            const float mixed = (channels[i] * alpha + float(pixel[i]) / 255.0f * below * (1.0f - alpha)) / out;
            pixel[i] = static_cast<std::uint8_t>(std::clamp(mixed, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        pixel[3] = static_cast<std::uint8_t>(std::clamp(out, 0.0f, 1.0f) * 255.0f + 0.5f);
    }

    tools::RgbaImage m_image;
};

Distance Circle(float cx, float cy, float radius)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance Box(float left, float top, float right, float bottom, float radius)
{
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    return [=](float x, float y) {
        const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
        return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - radius;
    };
}

// A line from a to b, thickened to the radius.
Distance Stroke(float ax, float ay, float bx, float by, float radius)
{
    return [=](float x, float y) {
        const float vx = bx - ax, vy = by - ay;
        const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        return std::hypot(x - ax - vx * t, y - ay - vy * t) - radius;
    };
}

Distance Union(Distance a, Distance b)
{
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Distance Ring(Distance shape, float width)
{
    return [=](float x, float y) { return std::fabs(shape(x, y)) - width / 2; };
}

// A heart of two lobes over a point, about 2 x size wide.
Distance Heart(float cx, float cy, float size)
{
    const float lobe = size * 0.55f;
    return [=](float x, float y) {
        const float lobes = std::min(std::hypot(x - (cx - lobe * 0.8f), y - (cy - size * 0.35f)),
                                     std::hypot(x - (cx + lobe * 0.8f), y - (cy - size * 0.35f))) -
                            lobe;
        // The point: below the lobes, inside two slanted edges.
        const float edge = (std::fabs(x - cx) * 0.8f + (y - cy) * 0.6f) - size * 0.55f;
        const float point = std::max(edge, cy - size * 0.3f - y);
        return std::min(lobes, point);
    };
}

// A star of that many points between the two radii.
Distance Star(float cx, float cy, int points, float outer, float inner)
{
    return [=](float x, float y) {
        const float angle = std::atan2(y - cy, x - cx);
        const float sector = 2 * kPi / float(points);
        const float phase = std::fabs(std::fmod(angle + 2 * kPi, sector) - sector / 2) / (sector / 2);
        return std::hypot(x - cx, y - cy) - (inner + (outer - inner) * phase);
    };
}

Colour Lighter(Colour c, float amount)
{
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

const Colour kTrough = {0.08f, 0.06f, 0.12f, 0.9f};
const Colour kFrame = {0.95f, 0.92f, 0.85f, 1};
const Colour kWhite = {1, 1, 1, 1};

std::vector<std::uint8_t> HeartMeter()
{
    // 264 x 64, centre (132, 32): the fill covers x 65 to 242 and y 13 to 49.
    Canvas canvas(264, 64);
    canvas.Paint(Box(58, 8, 250, 54, 10), kFrame);
    canvas.Paint(Box(62, 11, 246, 51, 7), kTrough);
    canvas.Paint(Heart(32, 34, 26), {0.45f, 0.05f, 0.1f, 1});
    canvas.Paint(Heart(32, 34, 22), {0.92f, 0.16f, 0.24f, 1});
    canvas.Paint(Circle(24, 24, 5), {1, 0.8f, 0.85f, 0.8f});
    return canvas.Image();
}

std::vector<std::uint8_t> BossMeter()
{
    // 720 x 44, centre (360, 22): the fill covers x 16 to 681 and y 12 to 29.
    Canvas canvas(720, 44);
    canvas.Paint(Box(8, 6, 690, 36, 8), {0.9f, 0.45f, 0.1f, 1});
    canvas.Paint(Box(13, 9, 685, 32, 5), kTrough);
    canvas.Paint(Circle(702, 22, 17), {0.9f, 0.45f, 0.1f, 1});
    canvas.Paint(Star(702, 22, 8, 13, 6), {0.25f, 0.05f, 0.05f, 1});
    return canvas.Image();
}

std::vector<std::uint8_t> Portal()
{
    // A frame round the screen's middle: a dark rim fading out toward a clear window.
    Canvas canvas(512, 288);
    const Distance window = Box(40, 30, 472, 258, 60);
    canvas.Shade(Box(0, 0, 512, 288, 0), [&](float x, float y) {
        const float inside = -window(x, y);
        return Colour{0.18f, 0.1f, 0.3f, std::clamp(0.8f - inside / 40.0f, 0.0f, 0.8f)};
    });
    canvas.Paint(Ring(window, 3), {0.7f, 0.55f, 1, 0.9f});
    return canvas.Image();
}

Canvas Bling(unsigned side)
{
    const float c = float(side) / 2;
    Canvas canvas(side, side);
    canvas.Paint(Star(c, c, 4, c - 0.5f, c / 5), {1, 0.95f, 0.6f, 1});
    canvas.Paint(Circle(c, c, c / 5), kWhite);
    return canvas;
}

// A round badge in the colour with a white symbol.
std::vector<std::uint8_t> Badge(Colour colour, const Distance& symbol)
{
    Canvas canvas(96, 96);
    canvas.Paint(Circle(48, 48, 46), kFrame);
    canvas.Shade(Circle(48, 48, 42), [&](float, float y) { return Lighter(colour, 0.35f * (1 - y / 96)); });
    canvas.Paint(symbol, kWhite);
    return canvas.Image();
}

std::vector<std::uint8_t> CoinIcon()
{
    Canvas canvas(64, 64);
    const Colour gold = {0.95f, 0.75f, 0.15f, 1}, rim = {0.6f, 0.4f, 0.05f, 1};
    for (const float y : {46.0f, 38.0f, 30.0f}) {
        canvas.Paint(Box(10, y - 8, 54, y + 8, 8), rim);
        canvas.Paint(Box(12, y - 7, 52, y + 5, 6), gold);
    }
    canvas.Paint(Circle(32, 20, 14), rim);
    canvas.Paint(Circle(32, 20, 11), Lighter(gold, 0.2f));
    return canvas.Image();
}

std::vector<std::uint8_t> ClockIcon()
{
    Canvas canvas(64, 64);
    canvas.Paint(Circle(32, 32, 28), {0.2f, 0.35f, 0.7f, 1});
    canvas.Paint(Circle(32, 32, 23), kWhite);
    canvas.Paint(Stroke(32, 32, 32, 15, 2.5f), {0.1f, 0.1f, 0.15f, 1});
    canvas.Paint(Stroke(32, 32, 44, 38, 2.5f), {0.1f, 0.1f, 0.15f, 1});
    return canvas.Image();
}

// The HUD writes its banner text 40 above the banner's centre, so the ribbon lies in the upper
// half of the picture.
std::vector<std::uint8_t> Banner()
{
    Canvas canvas(640, 160);
    const Colour ribbon = {0.85f, 0.2f, 0.25f, 1}, tail = {0.6f, 0.12f, 0.16f, 1};
    // The tails behind, then the ribbon with a lighter top.
    canvas.Paint(Box(0, 30, 90, 82, 6), tail);
    canvas.Paint(Box(550, 30, 640, 82, 6), tail);
    canvas.Shade(Box(40, 10, 600, 70, 12),
                 [&](float, float y) { return Lighter(ribbon, 0.4f * std::max(0.0f, 1 - (y - 10) / 40)); });
    canvas.Paint(Ring(Box(48, 16, 592, 64, 8), 3), {1, 0.85f, 0.4f, 1});
    return canvas.Image();
}

std::vector<std::uint8_t> ScoreContainer()
{
    Canvas canvas(340, 72);
    canvas.Paint(Box(2, 2, 338, 70, 20), {0.05f, 0.07f, 0.15f, 0.75f});
    canvas.Paint(Ring(Box(4, 4, 336, 68, 18), 3), {0.55f, 0.7f, 0.95f, 0.9f});
    return canvas.Image();
}

// Rows 0 to 36 of the heart fill show: red, lighter at the top, with a shine band.
std::vector<std::uint8_t> HeartFill()
{
    Canvas canvas(256, 64);
    canvas.Shade(Box(0, 0, 256, 64, 0), [](float, float y) {
        const float shine = y > 6 && y < 12 ? 0.35f : 0.0f;
        return Lighter({0.85f - 0.4f * std::min(y, 37.0f) / 37.0f, 0.08f, 0.12f, 1}, shine);
    });
    return canvas.Texture();
}

// Rows 0 to 17 of the boss fill show: purple, lighter at the top.
std::vector<std::uint8_t> BossFill()
{
    Canvas canvas(1024, 32);
    canvas.Shade(Box(0, 0, 1024, 32, 0), [](float x, float y) {
        return Lighter({0.55f, 0.1f, 0.7f, 1}, 0.4f * std::max(0.0f, 1 - y / 9) + 0.1f * std::sin(x / 12));
    });
    return canvas.Texture();
}

using Vec3 = std::array<float, 3>;

// A prism of the outline (x, z), from y0 to y1: a lit top, darker sides, and a bottom.
void AddPrism(tools::MeshInput& mesh, const std::vector<std::array<float, 2>>& outline, float y0, float y1,
              const std::array<float, 4>& top, const std::array<float, 4>& side)
{
    const auto add_face = [&](const std::vector<Vec3>& corners, const Vec3& normal, const std::array<float, 4>& c) {
        const std::uint32_t first = std::uint32_t(mesh.positions.size());
        for (const Vec3& p : corners) {
            mesh.positions.push_back(p);
            mesh.normals.push_back(normal);
            mesh.texCoords[0].push_back({0, 0});
            mesh.colours[0].push_back(c);
        }
        // A fan, each triangle wound clockwise seen from outside, which the engine draws.
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
            const Vec3 &a = corners[0], &b = corners[i], &d = corners[i + 1];
            const Vec3 u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            const Vec3 cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const bool clockwise = cross[0] * normal[0] + cross[1] * normal[1] + cross[2] * normal[2] < 0;
            for (std::uint32_t corner : clockwise ? std::array{0u, i, i + 1} : std::array{0u, i + 1, i})
                mesh.indices.push_back(first + corner);
        }
    };
    std::vector<Vec3> upper, lower;
    float cx = 0, cz = 0;
    for (const auto& p : outline) {
        upper.push_back({p[0], y1, p[1]});
        lower.push_back({p[0], y0, p[1]});
        cx += p[0] / float(outline.size());
        cz += p[1] / float(outline.size());
    }
    add_face(upper, {0, 1, 0}, top);
    add_face(lower, {0, -1, 0}, side);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % outline.size()];
        const float nx = b[1] - a[1], nz = a[0] - b[0], length = std::hypot(nx, nz);
        Vec3 normal = {nx / length, 0, nz / length};
        // Outward: away from the centre of the outline.
        if (normal[0] * ((a[0] + b[0]) / 2 - cx) + normal[2] * ((a[1] + b[1]) / 2 - cz) < 0)
            normal = {-normal[0], 0, -normal[2]};
        add_face({{a[0], y0, a[1]}, {b[0], y0, b[1]}, {b[0], y1, b[1]}, {a[0], y1, a[1]}}, normal, side);
    }
}

// Tip at z -1.5; head 2 wide; shaft 0.8 wide to z 1.4; 0.4 thick.
std::vector<std::uint8_t> ArrowModel()
{
    tools::MeshInput arrow;
    arrow.texCoords.resize(1);
    arrow.colours.resize(1);
    const std::array<float, 4> top = {1, 0.8f, 0.15f, 1}, side = {0.8f, 0.45f, 0.05f, 1};
    AddPrism(arrow, {{0, -1.5f}, {1, -0.2f}, {-1, -0.2f}}, -0.2f, 0.2f, top, side);
    AddPrism(arrow, {{0.4f, -0.25f}, {0.4f, 1.4f}, {-0.4f, 1.4f}, {-0.4f, -0.25f}}, -0.2f, 0.2f, top, side);
    tools::ResourceWriter resource;
    const tools::MeshRecordBytes mesh = tools::WriteMesh(arrow);
    const std::uint32_t material = resource.AddMaterial(DemoWhiteMaterial());
    resource.AddModel("ui_arrow", -1, resource.AddMesh(mesh.record),
                      std::vector<std::uint32_t>(mesh.fragmentGroups.size(), material));
    return resource.Write();
}

}  // namespace

void WriteDemoHud(const std::string& folder)
{
    const auto save = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        tools::ReplaceFile(folder + "/" + name, bytes);
    };
    save("heart_meter.image", HeartMeter());
    save("boss_meter.image", BossMeter());
    save("background_portal.image", Portal());
    // The small sparkle is placed at the top right corner of a number's last digit, and stands
    // beside it there; the large one sits centred on the coin's rim.
    save("bling_small.image", Bling(16).ImageFromBottomLeft());
    save("bling_large.image", Bling(28).Image());
    save("abilityShoes.image", Badge({0.15f, 0.45f, 0.9f, 1}, Union(Box(30, 30, 50, 66, 4), Box(30, 54, 70, 66, 6))));
    save("abilitySpring.image",
         Badge({0.2f, 0.7f, 0.3f, 1}, Union(Union(Stroke(30, 66, 66, 56, 4), Stroke(66, 56, 30, 44, 4)),
                                            Union(Stroke(30, 44, 66, 34, 4), Stroke(66, 34, 30, 24, 4)))));
    save("abilityMagnet.image",
         Badge({0.85f, 0.15f, 0.15f, 1},
               Union(Ring(Circle(48, 44, 16), 10), Union(Box(27, 44, 37, 68, 2), Box(59, 44, 69, 68, 2)))));
    save("abilityHeart.image", Badge({0.9f, 0.4f, 0.6f, 1}, Heart(48, 50, 24)));
    save("abilityExplosion.image", Badge({0.95f, 0.55f, 0.1f, 1}, Star(48, 48, 9, 34, 16)));
    save("iconCoins.image", CoinIcon());
    save("iconClock.image", ClockIcon());
    save("longBanner.image", Banner());
    save("scoreContainer.image", ScoreContainer());
    save("meter_fill.texture", HeartFill());
    save("boss_meter_fill.texture", BossFill());
    save("ui_arrow.model", ArrowModel());
}
