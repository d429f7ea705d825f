#include "user32/messagebox.h"

#include <SDL.h>

#include <mutex>

#include "user32/box_process.h"
#include "user32/box_text.h"
#include "user32/quit_request.h"
#include "user32/sdl_video.h"
#include "wintypes/wide.h"

namespace {

// One box at a time; it also guards the capture.
std::mutex g_boxLock;
platform::MessageBoxCapture g_capture;

// Shows a box while it counts as up; false when a quit request closed it or came before it, or
// when show() fails.
template <typename Show>
bool ShowWhileUp(Show show)
{
    platform::user32::BoxProcess box;
    if (platform::user32::TakeQuitRequestForBox())
        platform::user32::CloseBox();
    return !box.Closed() && show();
}

bool ShowWithSdl(const std::string& caption, const std::string& text, UINT type)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !platform::StartSdlVideoForBox())
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || platform::DriverNeedsNoDisplay(driver))
        return false;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    return ShowWhileUp([&] { return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0; });
}

}  // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::string utf8Text = text ? platform::Utf8FromWide(text) : std::string();
    const std::string utf8Caption = caption ? platform::Utf8FromWide(caption) : std::string("Error");
    std::lock_guard<std::mutex> lock(g_boxLock);
    // A box that is not answered, because it cannot show or a quit request closed it, leaves its
    // text on stderr: nobody may have read it.
    platform::user32::BoxText unread(utf8Caption + ": " + utf8Text);
    if (g_capture) {
        ShowWhileUp([&] {
            g_capture(utf8Caption, utf8Text, type);
            return true;
        });
        unread.Read();
    } else if (ShowWithSdl(utf8Caption, utf8Text, type)) {
        unread.Read();
    }
    return IDOK;
}

namespace platform {

void SetMessageBoxCapture(MessageBoxCapture capture)
{
    std::lock_guard<std::mutex> lock(g_boxLock);
    g_capture = std::move(capture);
}

}  // namespace platform
