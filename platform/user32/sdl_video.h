#pragma once
// Starting SDL video for the windows and the drawing behind them. Where no display can be
// opened, SDL falls back on its offscreen driver by itself, and a program would then run on
// unseen for as long as it is left; so a program that nobody asked to run without a display
// ends at once instead, saying why and how to run it.

namespace platform {

// SDL_InitSubSystem(SDL_INIT_VIDEO); false when SDL fails. The program ends here with exit code 1
// and a message box (on stderr, as every box is without a display) when the driver SDL_VIDEODRIVER
// asks for cannot start and needs a display, or, with none asked for (an empty one asks for none),
// when no display server is named or SDL found no display and no test hook allows a run without.
// Once video has started, SIGINT and SIGTERM are the windows' to take (user32/quit_request.h).
bool StartSdlVideo();

// For a message box shown before any window: starts SDL video as StartSdlVideo does, but never
// ends the program; false where no display server is named or SDL cannot start.
bool StartSdlVideoForBox();

// Whether SDL's video driver of this name shows nothing to anybody (offscreen, dummy).
bool DriverNeedsNoDisplay(const char* driver);

// Whether DISPLAY or WAYLAND_DISPLAY names a display server.
bool DisplayServerNamed();

// For the test hooks: a run under them needs no display.
void AllowRunWithoutDisplay();

}  // namespace platform
