// Kept apart from the backend so that installing an observer links no OpenGL code.

#include <mutex>

#include "d3d11/opengl_backend.h"

namespace platform::d3d11 {

namespace {

struct Slot {
    std::mutex lock;
    std::shared_ptr<PresentObserver> observer;
};

Slot& TheSlot()
{
    static Slot* slot = new Slot;  // presents may come from threads still running at exit
    return *slot;
}

}  // namespace

void SetPresentObserver(std::shared_ptr<PresentObserver> observer)
{
    Slot& slot = TheSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.observer = std::move(observer);
}

namespace gl {

std::shared_ptr<PresentObserver> InstalledPresentObserver()
{
    Slot& slot = TheSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    return slot.observer;
}

}  // namespace gl

}  // namespace platform::d3d11
