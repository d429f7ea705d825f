#include "user32/metrics.h"

#include "user32/geometry.h"
#include "user32/sdl_backing.h"

using namespace platform::user32;

int GetSystemMetrics(int index)
{
    // The display is known once SDL video has been initialised; the first question may do
    // that without keeping video for this thread.
    auto self = CurrentThread();
    if (ClaimVideo(*self))
        ReleaseVideo(*self);
    const RECT screen = ScreenBounds();
    const RECT work = WorkArea();
    switch (index) {
    case SM_CXSCREEN:
        return screen.right - screen.left;
    case SM_CYSCREEN:
        return screen.bottom - screen.top;
    case SM_CXFULLSCREEN:
        return work.right - work.left;
    case SM_CYFULLSCREEN:
        return work.bottom - work.top - CaptionHeight();
    default:
        return 0;
    }
}
