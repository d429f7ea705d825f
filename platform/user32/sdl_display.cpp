#include "user32/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "user32/sdl_events.h"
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

void RememberPlace(HWND window, SDL_Window* sdl)
{
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &width, &height);
    std::lock_guard<std::mutex> guard(user32::TheManager().lock);
    if (const auto record = user32::FindWindowLocked(window))
        record->windowedPlace = RECT{x, y, x + width, y + height};
}

void PutBack(HWND window, SDL_Window* sdl)
{
    RECT place = {};
    {
        std::lock_guard<std::mutex> guard(user32::TheManager().lock);
        if (const auto record = user32::FindWindowLocked(window))
            place = std::exchange(record->windowedPlace, RECT{});
    }
    if (place.right > place.left && place.bottom > place.top) {
        SDL_SetWindowPosition(sdl, place.left, place.top);
        SDL_SetWindowSize(sdl, place.right - place.left, place.bottom - place.top);
    }
}

// SDL only notes a window as full screen where no window manager places it, and leaves it where
// it was, its right and bottom cut off by the screen's edge; so the window is first placed over
// the display itself (width x height at its corner, 0: all of it) while still a window, and put
// back where it was on leaving, as the system's own switches do.
bool EnterFullscreen(HWND window, SDL_Window* sdl, int width, int height, int refreshRate)
{
    const bool desktop = width == 0 || height == 0;
    if (!desktop) {
        SDL_DisplayMode mode = {};
        mode.w = width;
        mode.h = height;
        mode.refresh_rate = refreshRate;
        if (SDL_SetWindowDisplayMode(sdl, &mode) != 0)
            return false;
    }
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN)) {
        SDL_Rect display = {};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl)), &display) == 0) {
            RememberPlace(window, sdl);
            SDL_SetWindowPosition(sdl, display.x, display.y);
            SDL_SetWindowSize(sdl, desktop ? display.w : width, desktop ? display.h : height);
        }
    }
    if (SDL_SetWindowFullscreen(sdl, desktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) == 0)
        return true;
    PutBack(window, sdl);
    return false;
}

bool LeaveFullscreen(HWND window, SDL_Window* sdl)
{
    if (SDL_SetWindowFullscreen(sdl, 0) != 0)
        return false;
    PutBack(window, sdl);
    return true;
}

}  // namespace

bool SetSdlFullscreen(HWND window, bool fullscreen, int width, int height, int refreshRate)
{
    return OnOwner(window, [=](SDL_Window* sdl) {
        const bool done =
            fullscreen ? EnterFullscreen(window, sdl, width, height, refreshRate) : LeaveFullscreen(window, sdl);
        user32::FollowBacking(window, sdl);
        return done;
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
