#include "user32/sdl_display.h"

#include <SDL.h>

#include "user32/sdl_window.h"
#include "user32/state.h"

namespace platform {

namespace {

bool OnOwner(HWND window, const std::function<bool(SDL_Window*)>& change)
{
    LRESULT result = 0;
    const bool ran = user32::RunOnOwner(
        window,
        [&]() -> LRESULT {
            SDL_Window* sdl = SdlWindowOf(window);
            return sdl != nullptr && change(sdl) ? 1 : 0;
        },
        &result);
    return ran && result == 1;
}

}  // namespace

bool SetSdlFullscreen(HWND window, bool fullscreen, int width, int height, int refreshRate)
{
    return OnOwner(window, [=](SDL_Window* sdl) {
        if (!fullscreen)
            return SDL_SetWindowFullscreen(sdl, 0) == 0;
        if (width == 0 || height == 0)
            return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        SDL_DisplayMode mode = {};
        mode.w = width;
        mode.h = height;
        mode.refresh_rate = refreshRate;
        return SDL_SetWindowDisplayMode(sdl, &mode) == 0 && SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0;
    });
}

bool SetSdlClientSize(HWND window, int width, int height)
{
    return OnOwner(window, [=](SDL_Window* sdl) {
        SDL_SetWindowSize(sdl, width, height);
        return true;
    });
}

}  // namespace platform
