/*
 * Reads a window's pixel colour and its place from the X server itself, through the X display and
 * window that SDL reports. Both public functions go through X11Info first, which turns away
 * windows of other subsystems and syncs with the server, and then make their own X requests. A
 * failure on the way gives an empty optional.
 */
#include "x_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

std::optional<SDL_SysWMinfo> X11Info(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL checks the version the caller states here, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // The server has then carried out every request sent before.
    XSync(info.info.x11.display, False);
    return info;
}

}  // namespace

std::optional<std::uint32_t> XWindowPixel(SDL_Window* window, int x, int y)
{
    const std::optional<SDL_SysWMinfo> info = X11Info(window);
    if (!info)
        return std::nullopt;
    XImage* image = XGetImage(info->info.x11.display, info->info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    // Only the low 24 bits are kept: 0xFF102030 becomes 0x102030.
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

std::optional<SDL_Rect> XWindowPlace(SDL_Window* window)
{
    const std::optional<SDL_SysWMinfo> info = X11Info(window);
    if (!info)
        return std::nullopt;
    Display* display = info->info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info->info.x11.window, &attributes))
        return std::nullopt;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own (0, 0) is translated to the root.
    int x = 0, y = 0;
    ::Window child;
    if (!XTranslateCoordinates(display, info->info.x11.window, attributes.root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return SDL_Rect{x, y, attributes.width, attributes.height};
}
