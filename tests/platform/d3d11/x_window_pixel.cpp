/*
 * Reads one pixel of a window back from the X server: SDL gives the X display and window, a sync
 * lets earlier requests finish, and a 1x1 image is fetched, cut to its low 24 bits and freed.
 */
#include "x_window_pixel.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

std::optional<std::uint32_t> XWindowPixel(SDL_Window* window, int x, int y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    Display* display = info.info.x11.display;
    // The server has then drawn every image the swaps sent.
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}
