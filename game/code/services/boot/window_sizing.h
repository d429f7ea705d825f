#pragma once
// The size of the game's window: 1280 x 720 while the display's full-screen client area leaves
// a tenth to spare around it, otherwise shrunk to fit with that margin at 16:9.

namespace tal {

struct window_size {
    int width;
    int height;
};

inline constexpr float window_aspect = 1.7777778f;

// From the display's full-screen client size. A display that reports no size (0 either way)
// keeps the full size rather than making a window of nothing.
window_size fit_window_size(unsigned full_screen_width, unsigned full_screen_height);

}  // namespace tal
