#pragma once
// The rule every screen keeps, judged on what a frame draws (drawn_elements.h). A glyph or a
// picture drawn over a picture drawn before it, wider and higher than itself (the smallest such
// one under its centre, its box), lies inside that box, and a line of text that a box carries
// alone, its caption, sits in the middle of the box's height. Nothing that shows lies partly
// outside the window, its clip. All is judged by the pixels drawn, those whose centres a
// rectangle covers, so that the rounding of a small window counts; a draw wholly outside the
// window shows nothing and passes.

#include <string>
#include <vector>

#include "drawn_elements.h"

namespace uitest {

// One line for each fault, naming the draws by their order in the frame and their pixels. Text
// that scrolls through the window's top and bottom edges is checked with clip_rows false.
std::vector<std::string> layout_faults(const std::vector<drawn_rect>& drawn, int width, int height,
                                       bool clip_rows = true);

}  // namespace uitest
