/*
 * Keeps an SDL window behind each top-level window of one thread at a time, the video owner.
 * ClaimVideo makes a thread the owner and starts SDL the first time; CreateBacking enters its
 * windows in the manager's sdlWindows, and ReleaseVideo gives ownership up once that map is empty.
 * The Apply functions carry a window's record to SDL, while PumpVideoEvents brings SDL's events
 * and a waiting quit request back. The manager lock guards g_video and the map, and is let go
 * before SDL is asked to make, move or show a window.
 */
#include "user32/sdl_backing.h"

#include <SDL.h>

#include <algorithm>

#include "user32/geometry.h"
#include "user32/message.h"
#include "user32/quit_request.h"
#include "user32/sdl_events.h"
#include "user32/sdl_video.h"
#include "user32/sdl_window.h"
#include "user32/start_steps.h"
#include "wintypes/wide.h"

namespace platform::user32 {

namespace {

// `tried` and `ready` together tell three states apart: not started, started, and failed (tried
// but not ready), which is final.
struct Video {
    bool tried = false;
    bool ready = false;
    bool openGl = false;
    int cursorShown = -1;  // as last applied: -1 not yet
    ThreadState* owner = nullptr;
    RECT screen = {0, 0, 1920, 1080};
    RECT work = {0, 0, 1920, 1080};
    RECT desktop = {0, 0, 1920, 1080};
    int reportedWidth = 0;  // 0: the real display
    int reportedHeight = 0;
};

Video g_video;  // guarded by the manager lock

// SDL gives a corner and a size, RECT an exclusive right and bottom: 800 x 600 at (100, 50)
// becomes {100, 50, 900, 650}.
RECT FromSdl(const SDL_Rect& rect)
{
    return RECT{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
}

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool InitialiseVideo(RECT& screen, RECT& work, RECT& desktop)
{
    // Closing the last window is already its own close.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!StartSdlVideo())
        return false;
    // Game controllers (xinput) are started here too: SDL's event pump, on this thread, updates
    // them, and SDL must not be started or pumped on two threads at once. Without them there are
    // no pads, and the windows still work.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) {
        screen = FromSdl(bounds);
        work = screen;
    }
    // The usable bounds count only when they are not empty; otherwise the work area stays the
    // whole first display.
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
        work = FromSdl(bounds);
    desktop = screen;
    // A 1920x1080 display with a 1280x1024 one to its right gives {0, 0, 3200, 1080}. A display
    // whose bounds cannot be read is left out.
    for (int display = 1; display < SDL_GetNumVideoDisplays(); ++display)
        if (SDL_GetDisplayBounds(display, &bounds) == 0)
            desktop = Union(desktop, FromSdl(bounds));
    return true;
}

// The client area on the screen, without the frame, as SDL's own positions and sizes are.
struct BackingPlacement {
    int x;
    int y;
    int width;
    int height;
};

// Lock held.
RECT Reported(const RECT& bounds)
{
    return g_video.reportedWidth > 0 && g_video.reportedHeight > 0
               ? RECT{0, 0, g_video.reportedWidth, g_video.reportedHeight}
               : bounds;
}

// Takes the manager lock itself, and a std::mutex does not nest: the caller must not hold it.
BackingPlacement PlacementOf(const Window& window)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    const POINT origin = ClientOriginLocked(window.handle);
    const int width = ClientWidth(window);
    const int height = ClientHeight(window);
    // SDL windows cannot be empty; a client area of 0 x 0 keeps a one-pixel backing.
    return BackingPlacement{origin.x, origin.y, width > 0 ? width : 1, height > 0 ? height : 1};
}

}  // namespace

// Returns true at once for the present owner, and false while another thread owns video or after
// SDL has failed to start. A later owner finds SDL already started and takes over without
// initialising it again.
bool ClaimVideo(ThreadState& self)
{
    std::unique_lock<std::mutex> lock(TheManager().lock);
    if (g_video.owner == &self)
        return true;
    if (g_video.owner != nullptr || (g_video.tried && !g_video.ready))
        return false;
    // Ownership is recorded before the lock is let go for the slow start of SDL, so a second
    // thread claiming meanwhile is refused instead of starting SDL as well.
    g_video.owner = &self;
    self.ownsVideo = true;
    self.usedVideo = true;
    if (g_video.tried)
        return true;
    g_video.tried = true;
    lock.unlock();
    RECT screen = g_video.screen;
    RECT work = g_video.work;
    RECT desktop = g_video.desktop;
    const bool ready = InitialiseVideo(screen, work, desktop);
    lock.lock();
    g_video.ready = ready;
    if (ready) {
        g_video.screen = screen;
        g_video.work = work;
        g_video.desktop = desktop;
        return true;
    }
    // Ownership is undone but usedVideo stays set, since this thread has made SDL calls that
    // EndVideoThread must clean up after.
    g_video.owner = nullptr;
    self.ownsVideo = false;
    return false;
}

void ReleaseVideo(ThreadState& self)
{
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        if (g_video.owner != &self || !TheManager().sdlWindows.empty())
            return;
    }
    // Whatever is still queued belongs to windows that are gone.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Given up only after the flush: a thread that claimed video earlier could have lost the
    // events of its own new windows.
    std::lock_guard<std::mutex> guard(TheManager().lock);
    g_video.owner = nullptr;
    self.ownsVideo = false;
}

// Tests usedVideo, not ownsVideo: the thread may have given video up long before it ends.
void EndVideoThread(ThreadState& self)
{
    if (self.usedVideo)
        SDL_TLSCleanup();
}

// The SDL window starts hidden, and ApplyBackingVisibility shows it. If SDL cannot make it,
// window.sdl is left as it was, and while that is null the Apply functions do nothing.
void CreateBacking(Window& window)
{
    const BackingPlacement place = PlacementOf(window);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        if (g_video.openGl)
            flags |= SDL_WINDOW_OPENGL;
    }
    if (window.style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set: a window with
    // WS_BORDER alone is borderless.
    if ((window.style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    const std::string title = Utf8FromWide(window.title);
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (sdl == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        window.sdl = sdl;
        window.sdlId = SDL_GetWindowID(sdl);
        TheManager().sdlWindows[window.sdlId] = window.handle;
    }
    PassStartStep(StartStep::kWindowCreated);
}

// Leaves the entry in sdlWindows alone; while one is there, ReleaseVideo does not give video up.
void DestroyBacking(Window& window)
{
    if (window.sdl != nullptr)
        SDL_DestroyWindow(window.sdl);
    window.sdl = nullptr;
    window.sdlId = 0;
}

// Asks SDL where the window is and changes only what differs. An iconic window may still be moved,
// but keeps its size.
void ApplyBackingGeometry(const Window& window)
{
    if (window.sdl == nullptr)
        return;
    const BackingPlacement place = PlacementOf(window);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window.sdl, &x, &y);
    SDL_GetWindowSize(window.sdl, &width, &height);
    if (x != place.x || y != place.y)
        SDL_SetWindowPosition(window.sdl, place.x, place.y);
    if (!window.iconic && (width != place.width || height != place.height))
        SDL_SetWindowSize(window.sdl, place.width, place.height);
}

void ApplyBackingVisibility(const Window& window)
{
    if (window.sdl == nullptr)
        return;
    if (window.style & WS_VISIBLE) {
        PassStartStep(StartStep::kWindowShown);
        SDL_ShowWindow(window.sdl);
    } else {
        SDL_HideWindow(window.sdl);
    }
}

void ApplyBackingTitle(const Window& window)
{
    if (window.sdl != nullptr)
        SDL_SetWindowTitle(window.sdl, Utf8FromWide(window.title).c_str());
}

RECT ScreenBounds()
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    return Reported(g_video.screen);
}

RECT WorkArea()
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    return Reported(g_video.work);
}

RECT DesktopBounds()
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    return Reported(g_video.desktop);
}

// Both sizes must be above 0 to take effect: 640 x 480 makes the three bounds {0, 0, 640, 480}.
// The real bounds stay stored beneath, so 0 x 0 brings them back.
void ReportDisplaySize(int width, int height)
{
    std::lock_guard<std::mutex> guard(TheManager().lock);
    g_video.reportedWidth = width;
    g_video.reportedHeight = height;
}

// SDL's desktop full screen contains the SDL_WINDOW_FULLSCREEN bit, so both kinds count.
bool BackingIsFullscreen(const Window& window)
{
    return window.sdl != nullptr && (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Tracking limits include the frame and SDL's do not: with 8 pixels of frame on either side, a
// least width of 200 becomes 184.
void ApplyBackingSizeLimits(const Window& window, const MINMAXINFO& limits)
{
    if (window.sdl == nullptr)
        return;
    RECT frame;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        frame = FrameInsets(window.style);
    }
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    // SDL wants sizes above 0 and a maximum no smaller than the minimum; the minimum wins, as
    // it does when a size is clamped.
    const int minWidth = std::max(1, static_cast<int>(limits.ptMinTrackSize.x) - frameWidth);
    const int minHeight = std::max(1, static_cast<int>(limits.ptMinTrackSize.y) - frameHeight);
    const int maxWidth = std::max(minWidth, static_cast<int>(limits.ptMaxTrackSize.x) - frameWidth);
    const int maxHeight = std::max(minHeight, static_cast<int>(limits.ptMaxTrackSize.y) - frameHeight);
    int heldMinWidth = 0;
    int heldMinHeight = 0;
    int heldMaxWidth = 0;
    int heldMaxHeight = 0;
    SDL_GetWindowMinimumSize(window.sdl, &heldMinWidth, &heldMinHeight);
    SDL_GetWindowMaximumSize(window.sdl, &heldMaxWidth, &heldMaxHeight);
    const bool minChanged = heldMinWidth != minWidth || heldMinHeight != minHeight;
    const bool maxChanged = heldMaxWidth != maxWidth || heldMaxHeight != maxHeight;
    // SDL refuses a maximum below the minimum it holds, and a minimum above the maximum.
    const bool minFirst = maxWidth < heldMinWidth || maxHeight < heldMinHeight;
    // With 640 to 800 held and 320 to 480 wanted, the maximum 480 is below the held 640, so the
    // minimum goes down first. For 1000 to 1200 the maximum goes up first, as 1000 is above the
    // held 800.
    if (minFirst && minChanged)
        SDL_SetWindowMinimumSize(window.sdl, minWidth, minHeight);
    if (maxChanged)
        SDL_SetWindowMaximumSize(window.sdl, maxWidth, maxHeight);
    if (!minFirst && minChanged)
        SDL_SetWindowMinimumSize(window.sdl, minWidth, minHeight);
}

void ApplyCursor(ThreadState& self)
{
    if (!self.ownsVideo)
        return;
    int shown = 0;
    {
        std::lock_guard<std::mutex> guard(TheManager().lock);
        shown = TheManager().cursorCount >= 0 && TheManager().cursor != nullptr ? 1 : 0;
        // The first call always gets past this, as -1 equals neither state.
        if (shown == g_video.cursorShown)
            return;
        g_video.cursorShown = shown;
    }
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void PumpVideoEvents(ThreadState& self)
{
    if (!self.ownsVideo)
        return;
    ApplyCursor(self);
    SDL_Event event;
    // Ownership is tested before each poll, so a thread that gives video up while handling an
    // event takes no more from the queue.
    while (self.ownsVideo && SDL_PollEvent(&event))
        HandleVideoEvent(event);
    if (self.ownsVideo)
        DeliverQuitRequest();
}

bool PollsVideo(const ThreadState& self)
{
    return self.ownsVideo;
}

}  // namespace platform::user32

namespace platform {

// Null for an unknown window or one without backing. The pointer is used after the lock is
// released, so it holds only on the owner thread, where the SDL window is also destroyed.
SDL_Window* SdlWindowOf(HWND window)
{
    std::lock_guard<std::mutex> guard(user32::TheManager().lock);
    auto found = user32::FindWindowLocked(window);
    return found ? found->sdl : nullptr;
}

void TakeInQueuedInput(HWND window)
{
    // Peeking pumps the thread's SDL events first; it is filtered to the window so that the
    // thread's own messages (a quit) stay for its loop.
    LRESULT ignored = 0;
    // PeekMessageW sees only the calling thread's queue, so the loop must run on the window's
    // owner.
    user32::RunOnOwner(
        window,
        [window] {
            MSG message;
            while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            return LRESULT(0);
        },
        &ignored);
}

// Read by CreateBacking alone: SDL fixes OpenGL support as a window is made, so this must come
// first and leaves existing windows unchanged.
void SetOpenGlWindows(bool enabled)
{
    std::lock_guard<std::mutex> guard(user32::TheManager().lock);
    user32::g_video.openGl = enabled;
}

}  // namespace platform
