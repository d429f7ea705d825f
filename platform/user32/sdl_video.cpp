#include "user32/sdl_video.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "kernel32/process.h"
#include "user32/messagebox.h"
#include "wintypes/wide.h"

namespace platform {

namespace {

std::atomic<bool> g_runWithoutDisplay{false};

bool Set(const char* value)
{
    return value != nullptr && *value != '\0';
}

// What was tried: nothing, or the displays named.
std::string DisplaysTried()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!Set(x) && !Set(wayland))
        return "DISPLAY and WAYLAND_DISPLAY are not set";
    std::string named;
    if (Set(x))
        named = "DISPLAY=\"" + std::string(x) + "\"";
    if (Set(wayland))
        named += (named.empty() ? "" : " and ") + std::string("WAYLAND_DISPLAY=\"") + wayland + "\"";
    return named + " cannot be opened";
}

bool HasDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
}

[[noreturn]] void EndForWantOfDisplay()
{
    const std::string text =
        "There is no display to show the window on: " + DisplaysTried() + ".\nRun " + program_invocation_short_name +
        " in a desktop session, or under a virtual X server: xvfb-run -a " + program_invocation_name;
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(), u"Error", MB_ICONERROR);
    ExitProcess(1);
}

}  // namespace

bool StartSdlVideo()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // SDL_GetHint reads SDL_VIDEODRIVER from the environment too.
    if (!HasDisplay() && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr && !g_runWithoutDisplay.load())
        EndForWantOfDisplay();
    return true;
}

void AllowRunWithoutDisplay()
{
    g_runWithoutDisplay = true;
}

}  // namespace platform
