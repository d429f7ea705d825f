/*
 * Keeps one state for the whole process: the capture settings, the input script with the place
 * reached in it, the scripted pads and the count of presented frames. Install fills it, from the
 * environment before main or from Configure, and starts the count again. FramePresented then moves
 * it on: under the lock it counts the frame and picks what is due, and with the lock released it
 * replays the input and posts the close. Windows given input wait in a list until
 * TakeInReplayedInput has their threads take it in.
 */
#include "testhooks/testhooks.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

#include "testhooks/display_break.h"
#include "testhooks/input_script.h"
#include "testhooks/raise_steps.h"
#include "user32/message.h"
#include "user32/sdl_backing.h"
#include "user32/sdl_video.h"
#include "user32/sdl_window.h"

namespace platform::testhooks {

namespace {

// Pads as the script left them; the others read as absent.
class ScriptedPads final : public xinput::Source {
public:
    // Leaves pad untouched and gives false for a pad the script has not connected. The lock keeps
    // a reader from seeing a pad that Apply has written only half of.
    bool Read(DWORD userIndex, XINPUT_GAMEPAD& pad) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_connected[userIndex])
            return false;
        pad = m_pads[userIndex];
        return true;
    }

    void Apply(const ScriptEvent& event)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_connected[event.code] = event.connected;
        m_pads[event.code] = event.pad;
    }

private:
    std::mutex m_lock;
    bool m_connected[XUSER_MAX_COUNT] = {};
    XINPUT_GAMEPAD m_pads[XUSER_MAX_COUNT] = {};
};

struct Hooks {
    // Guards the fields below except deterministic. The pads have a lock of their own, as they are
    // read and changed without this one.
    std::mutex lock;
    std::string captureFolder;
    // Empty: every frame.
    std::set<std::uint32_t> captureFrames;
    // 0: the run is never closed, and Captures sets no last frame.
    std::uint32_t closeAfter = 0;
    std::vector<ScriptEvent> script;
    // The first event not yet replayed. It moves forward only, and the scan stops at the first
    // event of a later frame, so the script must be in frame order.
    std::size_t nextEvent = 0;
    // Null without a script. Shared, so that a FramePresented that took a copy can finish with
    // these pads after Install has replaced them.
    std::shared_ptr<ScriptedPads> pads;
    std::uint32_t frames = 0;
    // Windows that input or a close was replayed into since the frame step last took it in.
    std::vector<HWND> replayedInto;
    // Read without the lock by the engine, often.
    std::atomic<bool> deterministic{false};
};

Hooks& TheHooks()
{
    static Hooks* hooks = new Hooks;  // presents may come from threads still running at exit
    return *hooks;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Lock held. Frames after the close are not captured: the program may present a few more before
// the close reaches it, and a run asked for N frames leaves N.
bool Captures(const Hooks& hooks, std::uint32_t frame)
{
    // With closeAfter 3 and the list 2,5, frame 2 is captured, frame 3 is not listed, and frame 5
    // is listed but comes after the close.
    return !hooks.captureFolder.empty() && (hooks.closeAfter == 0 || frame <= hooks.closeAfter) &&
           (hooks.captureFrames.empty() || hooks.captureFrames.count(frame) != 0);
}

// Frame numbers above 0, separated by commas.
std::set<std::uint32_t> ParseFrameList(const std::string& list)
{
    std::set<std::uint32_t> frames;
    std::size_t start = 0;
    // An empty list gives an empty set, which Captures takes as every frame. For "3,7" the first
    // pass reads "3" and moves start to 2; the second finds no comma, so end becomes the size, 3,
    // and "7" is the last item. "3," leaves an empty last item, which is refused.
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, end - start);
        char* stop = nullptr;
        const unsigned long value = std::strtoul(item.c_str(), &stop, 10);
        // The first character must be a digit because strtoul itself skips leading spaces and
        // takes a sign, turning "-1" into a huge number. The test of stop refuses items with a
        // tail, such as "3x".
        if (item.empty() || *stop != '\0' || !std::isdigit(static_cast<unsigned char>(item[0])) || value == 0 ||
            value > 0xFFFFFFFFul)
            throw std::runtime_error(
                "OSTREL_CAPTURE_FRAMES must list frame numbers above 0 separated by commas, not \"" + list + "\"");
        frames.insert(static_cast<std::uint32_t>(value));
        if (end == list.size())
            break;
        start = end + 1;
    }
    return frames;
}

void MakeFolder(const std::string& folder)
{
    std::error_code error;
    // The return value is of no use here: it is false for a folder that was already there, which
    // is fine. The error code and the check after it decide.
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot make the capture folder \"" + folder + "\"" +
                                 (error ? ": " + error.message() : ""));
}

std::string ReadScript(const std::string& path)
{
    // A folder opens as a stream that reads as empty, which would pass for a script without events.
    if (std::filesystem::is_directory(path))
        throw std::runtime_error("the input script \"" + path + "\" is a folder");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a buffer that gives no characters sets the stream's fail bit, so an empty file is
    // refused here as well.
    if (!file || !(text << file.rdbuf()) || file.bad())
        throw std::runtime_error("cannot read the input script \"" + path + "\"");
    return text.str();
}

// Lock held.
void Install(Hooks& hooks, const std::string& folder, std::uint32_t closeAfter, const std::string& scriptText,
             const std::string& captureFrames)
{
    // Whatever can be refused (script, list, folder) is dealt with before the first write to
    // hooks, so a throw leaves the earlier settings whole.
    std::vector<ScriptEvent> script = ParseInputScript(scriptText);
    std::set<std::uint32_t> frames = ParseFrameList(captureFrames);
    if (!folder.empty())
        MakeFolder(folder);
    hooks.captureFolder = folder;
    hooks.captureFrames = std::move(frames);
    hooks.closeAfter = closeAfter;
    hooks.script = std::move(script);
    hooks.nextEvent = 0;
    hooks.frames = 0;
    hooks.replayedInto.clear();
    // A close count or a frame list alone does not make the run deterministic, though either
    // allows it to go without a display.
    hooks.deterministic = !scriptText.empty() || !folder.empty();
    if (hooks.deterministic || closeAfter != 0 || !captureFrames.empty())
        AllowRunWithoutDisplay();
    // Only a source that an earlier Install put in is taken out.
    if (hooks.pads)
        xinput::InstallSource(nullptr);
    hooks.pads.reset();
    // A scripted run sees the pads the script gives, never those of the machine it runs on.
    if (!scriptText.empty()) {
        hooks.pads = std::make_shared<ScriptedPads>();
        xinput::InstallSource(hooks.pads);
    }
}

// One to five digits as a number; 0 for anything else.
int Dimension(const std::string& text)
{
    // Five digits at most keep the value within 99999, so stoi below cannot throw.
    const bool digits = !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    return digits ? std::stoi(text) : 0;
}

// Lock held. A bad variable ends the program at once: a headless run must not go on unchecked.
void ConfigureFromEnvironment(Hooks& hooks)
{
    std::uint32_t closeAfter = 0;
    if (const std::string count = Variable("OSTREL_CLOSE_AFTER_FRAMES"); !count.empty()) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(count.c_str(), &end, 10);
        if (*end != '\0' || !std::isdigit(static_cast<unsigned char>(count[0])) || value == 0 || value > 0xFFFFFFFFul)
            Fail("OSTREL_CLOSE_AFTER_FRAMES must be a frame count above 0, not \"" + count + "\"");
        closeAfter = static_cast<std::uint32_t>(value);
    }
    if (const std::string size = Variable("OSTREL_DISPLAY_SIZE"); !size.empty()) {
        // "640x360" splits at its first x into 640 and 360. "640" has no x, so its height is 0,
        // and in "640x360x2" the second part, "360x2", is not all digits and gives 0 too; both are
        // refused.
        const int width = Dimension(size.substr(0, size.find('x')));
        const int height = size.find('x') == std::string::npos ? 0 : Dimension(size.substr(size.find('x') + 1));
        if (width == 0 || height == 0)
            Fail("OSTREL_DISPLAY_SIZE must be a width and height above 0 such as 640x360, not \"" + size + "\"");
        user32::ReportDisplaySize(width, height);
        AllowRunWithoutDisplay();
    }
    try {
        const std::string path = Variable("OSTREL_INPUT_SCRIPT");
        Install(hooks, Variable("OSTREL_CAPTURE_DIR"), closeAfter, path.empty() ? "" : ReadScript(path),
                Variable("OSTREL_CAPTURE_FRAMES"));
        ArmRaises(Variable("OSTREL_RAISE"));
        ArmDisplayBreak(Variable("OSTREL_BREAK_DISPLAY"), Variable("OSTREL_HOLD_SYNC"));
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}

// Pad events change the scripted pads directly, as pads are polled. The rest go through SDL's
// event queue; one is dropped when the window has no SDL window behind it or ToSdlEvent makes
// nothing of it.
void Replay(const ScriptEvent& event, HWND window, ScriptedPads* pads)
{
    if (event.kind == ScriptEvent::kPad) {
        if (pads)
            pads->Apply(event);
        return;
    }
    SDL_Window* sdl = SdlWindowOf(window);
    SDL_Event out;
    if (sdl != nullptr && ToSdlEvent(event, SDL_GetWindowID(sdl), out))
        SDL_PushEvent(&out);
}

}  // namespace

void Fail(const std::string& text)
{
    std::fprintf(stderr, "test hooks: %s\n", text.c_str());
    std::exit(1);
}

void StartFromEnvironment()
{
    Hooks& hooks = TheHooks();
    {
        std::lock_guard<std::mutex> guard(hooks.lock);
        ConfigureFromEnvironment(hooks);
    }
}

bool CapturesFrames()
{
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> guard(hooks.lock);
    // Asks about the frame about to be presented: FramePresented raises the count, so until then
    // that frame's number is one above it.
    return Captures(hooks, hooks.frames + 1);
}

std::string FramePresented(HWND window)
{
    Hooks& hooks = TheHooks();
    std::vector<ScriptEvent> due;
    std::shared_ptr<ScriptedPads> pads;
    bool close = false;
    std::string capture;
    std::uint32_t frame = 0;
    {
        std::lock_guard<std::mutex> guard(hooks.lock);
        frame = ++hooks.frames;
        while (hooks.nextEvent < hooks.script.size() && hooks.script[hooks.nextEvent].frame <= frame)
            due.push_back(hooks.script[hooks.nextEvent++]);
        pads = hooks.pads;
        // Equality makes the close come once, however many frames follow. With closeAfter 0 it
        // does not match, as the first frame is 1.
        close = frame == hooks.closeAfter;
        const bool windowInput = std::any_of(due.begin(), due.end(),
                                             [](const ScriptEvent& event) { return event.kind != ScriptEvent::kPad; });
        // Pad events leave nothing in a window's queue, so they do not list it. A window is listed
        // once, however much it was given.
        if ((windowInput || close) &&
            std::find(hooks.replayedInto.begin(), hooks.replayedInto.end(), window) == hooks.replayedInto.end())
            hooks.replayedInto.push_back(window);
        if (Captures(hooks, frame)) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
            capture = hooks.captureFolder + name;
        }
    }
    // The lock is free from here on. It is not recursive, so anything called below that asks the
    // hooks on this thread would otherwise block on itself.
    for (const ScriptEvent& event : due)
        Replay(event, window, pads.get());
    // DefWindowProcW, when the window's procedure passes this on, notes the close and sends
    // WM_CLOSE.
    if (close)
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    RaiseAfterFrame(frame);
    BreakDisplayAfterFrame(frame, window);
    return capture;
}

std::uint32_t PresentedFrames()
{
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> guard(hooks.lock);
    return hooks.frames;
}

bool Deterministic()
{
    // Relaxed order is enough: the flag is used alone, and no other field is read on the strength
    // of it.
    return TheHooks().deterministic.load(std::memory_order_relaxed);
}

void TakeInReplayedInput()
{
    Hooks& hooks = TheHooks();
    if (!hooks.deterministic.load(std::memory_order_relaxed))
        return;
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> guard(hooks.lock);
        // The swap empties the list under the lock, and the waiting is done without it: the
        // windows' threads may present or ask the hooks while they dispatch.
        windows.swap(hooks.replayedInto);
    }
    for (HWND window : windows)
        TakeInQueuedInput(window);
}

// Unlike the start from the environment, this lets errors reach the caller, and it leaves the
// armed raises and the display break as they are.
void Configure(const std::string& captureFolder, std::uint32_t closeAfterFrames, const std::string& scriptText,
               const std::string& captureFrames)
{
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> guard(hooks.lock);
    Install(hooks, captureFolder, closeAfterFrames, scriptText, captureFrames);
}

}  // namespace platform::testhooks
