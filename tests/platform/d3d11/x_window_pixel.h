#pragma once
// What a window shows on the screen, read back from the X server (kept apart from the tests, as
// X's headers define names that clash with theirs).

#include <cstdint>
#include <optional>

struct SDL_Window;

// The pixel at (x, y) of the window as 0xRRGGBB; nothing unless the window is an X window.
std::optional<std::uint32_t> XWindowPixel(SDL_Window* window, int x, int y);
