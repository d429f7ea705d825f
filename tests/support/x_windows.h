#pragma once
// What an X server shows, for tests that run programs on one (it runs no window manager).

#include <string>
#include <vector>

struct _XDisplay;

namespace testsupport {

struct ShownWindow {
    std::string name;
    unsigned long id;
};

// The top-level windows shown (mapped), with their names as SDL gives them (UTF-8).
std::vector<ShownWindow> ShownWindows(_XDisplay* display);

// Whether a window of this name is shown.
bool Shows(_XDisplay* display, const std::string& name);

}  // namespace testsupport
