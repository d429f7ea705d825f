#pragma once

#include <functional>
#include <string>

#include "wintypes/wintypes.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr int IDOK = 1;

// Shows a modal box and returns when the user closes it, or a quit request does
// (user32/quit_request.h). With a display it is SDL's message box; without one (or when SDL
// cannot show it, or a request closed it) the caption and text go to stderr as
// "<caption>: <text>" so that headless runs still report what the user would have seen.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace platform {

// Tests replace the box: while a capture is installed, MessageBoxW hands it the caption
// and text (UTF-8) and the flags instead of showing anything, and returns IDOK. The capture
// stands in for the box: while it runs, the box is up (user32/box_process.h).
using MessageBoxCapture = std::function<void(const std::string& caption, const std::string& text, UINT type)>;
void SetMessageBoxCapture(MessageBoxCapture capture);

}  // namespace platform
