#include "user32/sdl_video.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>

#include "kernel32/module.h"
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
    if (!DisplayServerNamed())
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

// The program's full path, quoted for the shell where it needs to be, so that the command given
// works from wherever it is typed.
std::string ProgramForShell()
{
    WCHAR wide[4096];
    const DWORD length = GetModuleFileNameW(nullptr, wide, std::size(wide));
    const std::string path = length > 0 && length < std::size(wide) ? Utf8FromWide(wide) : program_invocation_name;
    if (path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") ==
        std::string::npos)
        return path;
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

[[noreturn]] void EndForWantOfDisplay()
{
    const std::string text = "There is no display to show the window on: " + DisplaysTried() + ".\nRun " +
                             program_invocation_short_name +
                             " in a desktop session, or under a virtual X server: xvfb-run -a " + ProgramForShell();
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(), u"Error", MB_ICONERROR);
    ExitProcess(1);
}

}  // namespace

bool StartSdlVideo()
{
    // SDL_GetHint reads SDL_VIDEODRIVER from the environment too.
    const bool driverAsked = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    // With no display server named, SDL's probing finds none and prints the servers' complaints.
    if (!driverAsked && !DisplayServerNamed()) {
        if (!g_runWithoutDisplay.load())
            EndForWantOfDisplay();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    if (!driverAsked && !g_runWithoutDisplay.load() && !HasDisplay())
        EndForWantOfDisplay();
    return true;
}

bool DisplayServerNamed()
{
    return Set(std::getenv("DISPLAY")) || Set(std::getenv("WAYLAND_DISPLAY"));
}

void AllowRunWithoutDisplay()
{
    g_runWithoutDisplay = true;
}

}  // namespace platform
