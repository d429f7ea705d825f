/*
 * Asks the X server afresh on each call for the root window's direct children and keeps the
 * viewable ones with the bytes of their name property; Shows searches that list for an exact name,
 * so a caller can poll it while a program starts or ends.
 */
#include "support/x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace testsupport {

std::vector<ShownWindow> ShownWindows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<ShownWindow> shown;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes = {};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        // SDL names its windows in UTF-8, which XFetchName does not read.
        XTextProperty name = {};
        XGetWMName(display, children[i], &name);
        // A window without a name has a null value here and is listed with an empty name.
        shown.push_back(
            {std::string(reinterpret_cast<const char*>(name.value), name.value ? name.nitems : 0), children[i]});
        XFree(name.value);
    }
    XFree(children);
    return shown;
}

bool Shows(Display* display, const std::string& name)
{
    const std::vector<ShownWindow> shown = ShownWindows(display);
    return std::any_of(shown.begin(), shown.end(), [&](const ShownWindow& window) { return window.name == name; });
}

}  // namespace testsupport
