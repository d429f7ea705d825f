#pragma once
// What a window shows on the screen and where it is, read back from the X server (kept apart from
// the tests, as X's headers define names that clash with theirs).

#include <SDL_rect.h>

#include <cstdint>
#include <optional>

struct SDL_Window;

// The pixel at (x, y) of the window as 0xRRGGBB; nothing unless the window is an X window.
std::optional<std::uint32_t> XWindowPixel(SDL_Window* window, int x, int y);

// Where the X server has the window: its origin on the screen and its size, whatever SDL takes
// it to be; nothing unless the window is an X window.
std::optional<SDL_Rect> XWindowPlace(SDL_Window* window);
