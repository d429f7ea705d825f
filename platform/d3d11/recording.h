#pragma once
// The recording backend: every call is logged as a line of text, command lists are replayed
// into the log when the immediate context executes them, and chosen calls can be made to fail.
// Devices created while a recorder is installed use it; tests use it to check call streams.
//
// Log lines: "<call>" for each call that can fail ("CreateBuffer", "Present(1, 0)"), "<Object>
// <description>" for each object made, "<Context> <command>" for each command a context
// records ("Deferred#7 DrawIndexed(3, 0, 0)", "Immediate Flush()"), and "replay <command>" for
// each command of an executed list.

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "d3d11/backend.h"

namespace platform::d3d11 {

class Recorder final : public Backend {
public:
    std::vector<std::string> Log() const;
    void ClearLog();

    // Queues a result for the next call of that name (as in the log, without arguments): that
    // call returns it instead of doing its work. A queued S_OK lets its call through.
    void FailNext(const std::string& call, HRESULT hr);

    // "Buffer#3": how the log names an object of this backend.
    static std::string Name(IUnknown* object);

    // The bytes the immediate context's draws would read from a buffer now; inside a draw
    // observer, as they stand at that draw of a replay.
    Bytes Contents(IUnknown* buffer) const;
    // Called at every draw the immediate context carries out, replayed or direct.
    void SetDrawObserver(std::function<void()> observer);
    // Inside a draw observer: the draw carried out and the pipeline state it reads.
    command::Draw CurrentDraw() const;
    PipelineState CurrentState() const;

    // What the swap chain's window and output report.
    UINT windowWidth = 1280;
    UINT windowHeight = 720;
    DXGI_RATIONAL refreshRate = {60, 1};

    HRESULT Check(std::string_view call) override;
    HRESULT Created(Child& object) override;
    void Destroyed(Child& object) override;
    void Recorded(const Context& context, const Command& command) override;
    void Immediate(const Command& command) override;
    void Flush() override;
    HRESULT AttachWindow(SwapChain& swapChain) override;
    HRESULT ClientSize(const SwapChain& swapChain, UINT& width, UINT& height) override;
    HRESULT Present(SwapChain& swapChain, UINT syncInterval, UINT flags) override;
    HRESULT SetFullscreen(SwapChain& swapChain, bool fullscreen) override;
    HRESULT ResizeTarget(SwapChain& swapChain, const DXGI_MODE_DESC& mode) override;
    HRESULT ClosestMode(HWND window, const DXGI_MODE_DESC& wanted, DXGI_MODE_DESC& found) override;
    HRESULT WaitForVBlank(HWND window) override;

private:
    void Write(std::string line);
    void Run(const Command& command, const char* prefix);

    // Recursive: releasing state under it can destroy objects, which report back here.
    mutable std::recursive_mutex m_lock;
    std::vector<std::string> m_log;
    std::map<std::string, std::deque<HRESULT>, std::less<>> m_failures;
    std::unordered_map<unsigned, SharedBytes> m_contents;
    std::function<void()> m_observer;
    PipelineState m_state;
    command::Draw m_draw = {};
};

// Describes a command as the log shows it.
std::string Describe(const Command& command);

}  // namespace platform::d3d11
