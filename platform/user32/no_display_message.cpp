/*
 * Builds the text shown when no display can be used: what was tried, then a command line that runs
 * the program under a virtual X server. The environment, the current folder and the program's path
 * are read at the time of the call, so the command can be pasted into a shell as it stands.
 */
#include "user32/no_display_message.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <strings.h>

#include "kernel32/module.h"
#include "user32/sdl_video.h"
#include "wintypes/wide.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// "not set", "empty" or the value in quotes.
std::string Value(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr)
        return "not set";
    return *value == '\0' ? "empty" : '"' + std::string(value) + '"';
}

std::string DisplayVariables()
{
    const std::string x = Value("DISPLAY");
    const std::string wayland = Value("WAYLAND_DISPLAY");
    // Equal states are told once: with neither set this reads "DISPLAY and WAYLAND_DISPLAY are not
    // set".
    if (x == wayland)
        return "DISPLAY and WAYLAND_DISPLAY are " + x;
    return "DISPLAY is " + x + " and WAYLAND_DISPLAY is " + wayland;
}

std::string WhatWasTried(const std::string& askedDriver)
{
    if (!askedDriver.empty())
        return "the video driver that SDL_VIDEODRIVER asks for, \"" + askedDriver + "\", finds none (" +
               DisplayVariables() + ")";
    if (!DisplayServerNamed())
        return DisplayVariables();
    // Lists only variables with a value, so DISPLAY of :0 alone gives DISPLAY=":0" cannot be
    // opened.
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            named += (named.empty() ? "" : " and ") + std::string(variable) + "=\"" + value + "\"";
    return named + " cannot be opened";
}

// Quoted for a POSIX shell where it needs to be.
std::string ForShell(const std::string& word)
{
    // An empty word must be quoted too, or the shell would drop it.
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") ==
            std::string::npos)
        return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

fs::path ProgramPath()
{
    WCHAR wide[4096];
    const DWORD length = GetModuleFileNameW(nullptr, wide, std::size(wide));
    // A length that fills the buffer means the path may be cut off; the name the program was
    // started with is used instead.
    return length > 0 && length < std::size(wide) ? fs::path(Utf8FromWide(wide)) : fs::path(program_invocation_name);
}

std::string VirtualXServerCommand(const std::string& askedDriver)
{
    const fs::path program = ProgramPath();
    // With an error code current_path does not throw, for instance when the folder has been
    // deleted; the command then goes without its cd.
    std::error_code noFolder;
    const fs::path folder = fs::current_path(noFolder);
    std::string command;
    if (!noFolder)
        command = "cd " + ForShell(folder.string()) + " && ";
    // Any other driver asked for in the profile would pass the virtual X server by.
    if (!askedDriver.empty() && ::strcasecmp(askedDriver.c_str(), "x11") != 0)
        command += "SDL_VIDEODRIVER=x11 ";
    command += "xvfb-run -a ";
    // The "./" is needed because a shell looks up a bare name in PATH. Run from its own folder
    // /opt/app, a program named game gives: cd /opt/app && xvfb-run -a ./game
    if (!noFolder && program.parent_path() == folder)
        return command + ForShell("./" + program.filename().string());
    return command + ForShell(program.string());
}

}  // namespace

std::string NoDisplayMessage(const std::string& askedDriver)
{
    return "There is no display to show the window on: " + WhatWasTried(askedDriver) + ".\nRun " +
           program_invocation_short_name +
           " in a desktop session, or under a virtual X server: " + VirtualXServerCommand(askedDriver);
}

}  // namespace platform
