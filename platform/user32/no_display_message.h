#pragma once
// What a program that finds no display tells its user: what was tried, and a command that runs it
// under a virtual X server as it was started here (from the same working folder, where the game
// looks for its data), wherever that command is typed.

#include <string>

namespace platform {

// `askedDriver` is the SDL video driver that SDL_VIDEODRIVER asked for and that found no display,
// or "" when none was asked for.
std::string NoDisplayMessage(const std::string& askedDriver);

}  // namespace platform
