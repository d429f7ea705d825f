#include "layout_faults.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace uitest {

namespace {

// The pixels [x0, x1) x [y0, y1) whose centres a rectangle covers.
struct pixel_box {
    int x0, x1, y0, y1;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long area() const { return empty() ? 0 : long(x1 - x0) * (y1 - y0); }
    // Wider and higher: a box holds what is smaller both ways, never a glyph its neighbour.
    bool larger(const pixel_box& other) const { return x1 - x0 > other.x1 - other.x0 && y1 - y0 > other.y1 - other.y0; }
};

int first_pixel(float edge)
{
    return int(std::ceil(edge - 0.5f));
}

pixel_box pixels_of(const drawn_rect& rect)
{
    return {first_pixel(rect.x0), first_pixel(rect.x1), first_pixel(rect.y0), first_pixel(rect.y1)};
}

bool inside(const pixel_box& inner, const pixel_box& outer, bool rows)
{
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && (!rows || (inner.y0 >= outer.y0 && inner.y1 <= outer.y1));
}

bool overlaps(const pixel_box& a, const pixel_box& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::string describe(std::size_t index, const pixel_box& box)
{
    return "draw " + std::to_string(index) + " [" + std::to_string(box.x0) + ", " + std::to_string(box.x1) + ") x [" +
           std::to_string(box.y0) + ", " + std::to_string(box.y1) + ")";
}

// The smallest draw before the one given, larger both ways, whose rectangle holds its centre.
std::optional<std::size_t> box_of(const std::vector<drawn_rect>& drawn, const std::vector<pixel_box>& boxes,
                                  std::size_t index)
{
    const float x = (drawn[index].x0 + drawn[index].x1) / 2.0f, y = (drawn[index].y0 + drawn[index].y1) / 2.0f;
    std::optional<std::size_t> found;
    for (std::size_t under = 0; under < index; ++under) {
        const drawn_rect& r = drawn[under];
        if (!boxes[under].larger(boxes[index]) || x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1)
            continue;
        if (!found || boxes[under].area() < boxes[*found].area())
            found = under;
    }
    return found;
}

// A caption: at least three draws on the box (a word's glyphs), all crossing one row, the box
// at most five times as high as they are; it sits within 6% of the box's height, or two pixels,
// of its middle.
std::optional<std::string> caption_fault(std::size_t box, const std::vector<pixel_box>& boxes,
                                         const std::vector<std::size_t>& on_box)
{
    if (on_box.size() < 3)
        return std::nullopt;
    int lowest_top = boxes[on_box.front()].y1, highest_bottom = boxes[on_box.front()].y0;
    int bottom = highest_bottom, top = lowest_top;
    for (const std::size_t i : on_box) {
        lowest_top = std::min(lowest_top, boxes[i].y1);
        highest_bottom = std::max(highest_bottom, boxes[i].y0);
        bottom = std::min(bottom, boxes[i].y0);
        top = std::max(top, boxes[i].y1);
    }
    const pixel_box& b = boxes[box];
    if (highest_bottom >= lowest_top || b.y1 - b.y0 > 5 * (top - bottom))
        return std::nullopt;
    const float off = float(bottom + top - b.y0 - b.y1) / 2.0f;
    if (std::fabs(off) <= std::max(2.0f, 0.06f * float(b.y1 - b.y0)))
        return std::nullopt;
    return "the caption of draws " + std::to_string(on_box.front()) + " to " + std::to_string(on_box.back()) +
           " sits " + std::to_string(off) + " pixels off the middle of its box, " + describe(box, b);
}

}  // namespace

std::vector<std::string> layout_faults(const std::vector<drawn_rect>& drawn, int width, int height, bool clip_rows)
{
    const int left = int(std::floor(-float(width) / 2.0f)), bottom = int(std::floor(-float(height) / 2.0f));
    const pixel_box window = {left, left + width, bottom, bottom + height};
    std::vector<pixel_box> boxes;
    for (const drawn_rect& rect : drawn)
        boxes.push_back(pixels_of(rect));
    std::vector<std::string> faults;
    std::vector<std::vector<std::size_t>> on_box(drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (boxes[i].empty() || !overlaps(boxes[i], window))
            continue;
        if (!inside(boxes[i], window, clip_rows))
            faults.push_back(describe(i, boxes[i]) + " crosses the window's edge");
        const std::optional<std::size_t> box = box_of(drawn, boxes, i);
        if (!box)
            continue;
        on_box[*box].push_back(i);
        if (!inside(boxes[i], boxes[*box], true))
            faults.push_back(describe(i, boxes[i]) + " crosses its box, " + describe(*box, boxes[*box]));
    }
    for (std::size_t box = 0; box < drawn.size(); ++box)
        if (const std::optional<std::string> fault = caption_fault(box, boxes, on_box[box]))
            faults.push_back(*fault);
    return faults;
}

}  // namespace uitest
