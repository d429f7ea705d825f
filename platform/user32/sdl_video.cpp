#include "user32/sdl_video.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "kernel32/process.h"
#include "user32/display_connection.h"
#include "user32/messagebox.h"
#include "user32/no_display_message.h"
#include "user32/quit_request.h"
#include "user32/start_steps.h"
#include "wintypes/wide.h"

namespace platform {

namespace {

std::atomic<bool> g_runWithoutDisplay{false};

bool Set(const char* value)
{
    return value != nullptr && *value != '\0';
}

bool HasDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && !DriverNeedsNoDisplay(driver);
}

[[noreturn]] void EndForWantOfDisplay(const std::string& askedDriver)
{
    MessageBoxW(nullptr, WideFromUtf8(NoDisplayMessage(askedDriver)).c_str(), u"Error", MB_ICONERROR);
    ExitProcess(1);
}

// SDL must not take SIGINT and SIGTERM: it would turn them into a quit event that only a thread
// owning video reads. Once video has started they are the windows' to take.
bool StartVideoSubsystem()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    user32::WatchDisplayConnection();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool StartVideoOrEndForWantOfDisplay()
{
    // SDL_GetHint reads SDL_VIDEODRIVER from the environment too; set but empty, it asks for nothing.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (Set(asked)) {
        if (StartVideoSubsystem())
            return true;
        if (DriverNeedsNoDisplay(asked))
            return false;
        EndForWantOfDisplay(asked);
    }
    const bool runWithoutDisplay = g_runWithoutDisplay.load();
    // With no display server named, SDL's probing finds none and prints the servers' complaints.
    if (!DisplayServerNamed()) {
        if (!runWithoutDisplay)
            EndForWantOfDisplay("");
        // Only an override outranks an SDL_VIDEODRIVER that is set, even when it is empty.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    const bool started = StartVideoSubsystem();
    if (!runWithoutDisplay && (!started || !HasDisplay()))
        EndForWantOfDisplay("");
    return started;
}

}  // namespace

bool StartSdlVideo()
{
    if (!StartVideoOrEndForWantOfDisplay())
        return false;
    user32::TakeQuitSignals();
    PassStartStep(StartStep::kVideoStarted);
    return true;
}

bool StartSdlVideoForBox()
{
    // Without a display server named there is nowhere to show a box, and probing for one only
    // prints the servers' complaints.
    if (!DisplayServerNamed() || !StartVideoSubsystem())
        return false;
    user32::TakeQuitSignals();
    return true;
}

bool DriverNeedsNoDisplay(const char* driver)
{
    return ::strcasecmp(driver, "offscreen") == 0 || ::strcasecmp(driver, "dummy") == 0;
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
