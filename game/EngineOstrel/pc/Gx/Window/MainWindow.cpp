#include <algorithm>
#include <cmath>

#include "Audio/Sound.h"
#include "Gx/Window/Window_impl.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Input/KeyboardMouse.h"
#include "Win/Os/Exception.h"
#include "Win/Thread/FrameCallback.h"
#include "kernel32/thread.h"

namespace Ostrel::Gx {

namespace {

struct MainWindowRecord {
    std::shared_ptr<Window> window;
    std::uint8_t muted = 0;
    std::uint8_t cursorReleased = 0;
};

SingletonStorage<MainWindowRecord> s_storage;
// The record, once made, is kept until static destruction releases this user.
constinit SingletonHolder<MainWindowRecord> s_record{s_storage, 1};

struct ReleaseAtExit {
    ~ReleaseAtExit() { s_record.Release(); }
} s_releaseAtExit;

// A window must go on its rendering thread while that thread's state is still there. A closed
// main window goes as the game thread unwinds from the late frame function; otherwise the
// record's reference is dropped when the thread's own state ends (for the process's main thread
// at exit, before static destruction), not left to the record's release at static destruction.
// A guard made after the thread's first frame goes before the per-thread state that frame made;
// one made with the window covers a thread that ends before its first frame.
struct ReleaseWithThread {
    ~ReleaseWithThread()
    {
        if (auto record = s_record.TryGet()) {
            record->window.reset();
        }
    }
};

void MainWindowBeginFrame()
{
    auto record = s_record.TryGet();
    if (!record || !record->window) {
        return;
    }
    const Window& window = *record->window;
    const std::uint8_t away = window.IsMinimized() || !window.IsActive() ? 1 : 0;
    if (away != record->muted) {
        record->muted = away;
        Audio::SetMuted(away != 0);
    }
    if (away != record->cursorReleased) {
        record->cursorReleased = away;
        Input::ChangeCursorCount(away != 0);
    }
}

void MainWindowLateFrame()
{
    thread_local ReleaseWithThread releaseWithThread;
    auto record = s_record.TryGet();
    if (record && record->window && record->window->IsCloseRequested()) {
        const std::shared_ptr<Window> closing = std::move(record->window);
        throw xCancelThread{0};
    }
}

}  // namespace

std::shared_ptr<Window> CreateMainWindow(const MainWindowParams& params)
{
    auto record = s_record.Get();
    Window::CreateParams create;
    create.title = params.title;
    create.x = params.x;
    create.y = params.y;
    create.width = params.width;
    create.height = params.height;
    create.fullscreenWidth = params.fullscreenWidth;
    create.fullscreenHeight = params.fullscreenHeight;
    create.startFullscreen = params.startFullscreen != 0;
    create.resizable = params.resizable != 0;
    create.altEnterToggles = params.altEnterToggles != 0;
    create.allowOddSizes = false;
    const auto snapWidth = static_cast<std::uint32_t>(params.width);
    const auto snapHeight = static_cast<std::uint32_t>(params.height);
    const float aspect = std::fabs(params.aspect);
    create.userResize = [snapWidth, snapHeight, aspect](Window::UserResizeContext* context) {
        KeepAspectOnResize(snapWidth, snapHeight, aspect, context);
    };
    std::shared_ptr<Window> window = Window::Create(create);
    record->window = window;
    thread_local ReleaseWithThread releaseBeforeFirstFrame;
    AddLateFrameFunction(MainWindowLateFrame);
    AddBeginFrameFunction(MainWindowBeginFrame);
    if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL)) {
        ThrowFormat("SetThreadPriority() failed - %s", LastErrorText().c_str());
    }
    return window;
}

std::shared_ptr<Window> GetMainWindow()
{
    auto record = s_record.TryGet();
    return record ? record->window : nullptr;
}

void KeepAspectOnResize(std::uint32_t snapWidth, std::uint32_t snapHeight, float aspect,
                        Window::UserResizeContext* context)
{
    // A proposal near 0xFFFFFFFF (a frame larger than its window) scaled by the aspect leaves
    // the unsigned range; it saturates instead of wrapping to an arbitrary size.
    auto round = [](double value) {
        return static_cast<std::uint32_t>(std::min(std::trunc(value + 0.5), 4294967295.0));
    };
    auto snapped = [](std::uint32_t value, std::uint32_t snap) {
        return std::abs(static_cast<std::int64_t>(value) - static_cast<std::int64_t>(snap)) < 32 ? snap : value;
    };
    std::uint32_t& width = context->proposedWidth;
    std::uint32_t& height = context->proposedHeight;
    if (aspect == 0.0f) {
        width = std::max(width, 128u);
        height = std::max(height, 128u);
        return;
    }
    if (context->horizontal) {
        if (width != 0xFFFFFFFFu) {
            width = snapped(width, snapWidth);
        }
        height = round(width / static_cast<double>(aspect));
    } else {
        if (height != 0xFFFFFFFFu) {
            height = snapped(height, snapHeight);
        }
        width = round(height * static_cast<double>(aspect));
    }
    if (aspect > 1.0f) {
        height = std::max(height, 128u);
        width = round(height * static_cast<double>(aspect));
    } else {
        width = std::max(width, 128u);
        height = round(width / static_cast<double>(aspect));
    }
}

}  // namespace Ostrel::Gx
