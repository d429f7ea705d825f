#include "user32/messagebox.h"

#include <SDL.h>
#include <cstdio>
#include <mutex>

#include "user32/sdl_video.h"
#include "wintypes/wide.h"

namespace {

std::mutex g_captureLock;
platform::MessageBoxCapture g_capture;

bool ShowWithSdl(const std::string& caption, const std::string& text, UINT type)
{
    // Without a display server named there is nowhere to show a box, and probing for one only
    // prints the servers' complaints.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && (!platform::DisplayServerNamed() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0))
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || platform::DriverNeedsNoDisplay(driver))
        return false;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::string utf8Text = text ? platform::Utf8FromWide(text) : std::string();
    const std::string utf8Caption = caption ? platform::Utf8FromWide(caption) : std::string("Error");
    {
        std::lock_guard<std::mutex> lock(g_captureLock);
        if (g_capture) {
            g_capture(utf8Caption, utf8Text, type);
            return IDOK;
        }
    }
    if (!ShowWithSdl(utf8Caption, utf8Text, type)) {
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
        std::fflush(stderr);
    }
    return IDOK;
}

namespace platform {

void SetMessageBoxCapture(MessageBoxCapture capture)
{
    std::lock_guard<std::mutex> lock(g_captureLock);
    g_capture = std::move(capture);
}

}  // namespace platform
