/*
 * Registers a window class under a name built from the performance counter, drawing a new value
 * for as long as the name is taken.
 */
#include "Win/Window/ClassRegistration.h"

#include "Win/Os/Exception.h"
#include "Win/Os/Format.h"
#include "Win/Os/Utf.h"
#include "kernel32/error.h"
#include "kernel32/time.h"
#include "user32/window.h"

namespace Ostrel::Win {

ATOM RegisterUniquelyNamedClass(const char* nameFormat, WNDPROC procedure)
{
    WideBuffer buffer;
    WCHAR inlineName[64];
    for (;;) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        // A low part of 0x1A2B makes "OstrelWindow%08x" into "OstrelWindow00001a2b".
        const std::string name = FormatString(nameFormat, static_cast<unsigned>(counter.LowPart));
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        // Reached at offset 0 with SetWindowLongPtrW and GetWindowLongPtrW.
        windowClass.cbWndExtra = sizeof(void*);
        windowClass.lpszClassName = Utf8ToUtf16(buffer, name.c_str(), kNoLimit, inlineName, 64, nullptr);
        const ATOM atom = RegisterClassExW(&windowClass);
        if (atom != 0)
            return atom;
        if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            ThrowFormat("RegisterClassEx() failed - %s", LastErrorText().c_str());
    }
}

}  // namespace Ostrel::Win
