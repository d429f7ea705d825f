#pragma once
// The graphics state of one rendering thread: its deferred context and the per-thread data of
// every subsystem and GPU client. Making the first one of the process initialises every
// registered subsystem globally; making any initialises them for its thread.

#include <memory>
#include <vector>

#include "Gx/Context/FrameRateSettings.h"
#include "Gx/Context/GlobalContext.h"
#include "Gx/Context/MatrixStacks.h"
#include "Gx/DisplayList/DisplayList.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace Ostrel::Gx {

class ThreadContext {
    struct Token {};

public:
    // The calling thread's context, made on first use.
    static std::shared_ptr<ThreadContext> MakeRef();
    // The calling thread's context or empty; never makes one.
    static std::shared_ptr<ThreadContext> Get();
    // The calling thread's context, for operations that need one; throws "<caller> - no
    // Gx::ThreadContext!" when the thread has none.
    static ThreadContext& Require(const char* caller);

    ComPtr<ID3D11DeviceContext> GetDeviceContext() const { return m_deferred; }
    ComPtr<ID3D11Device> GetDevice() const { return m_global->GetDevice(); }
    const std::shared_ptr<GlobalContext>& GetGlobalContext() const { return m_global; }
    // What the subsystem that registered the client made for this thread (null for "<null>").
    void* GetClientThreadData(unsigned client) const { return m_clientData[client]; }
    DWORD GetThreadId() const { return m_threadId; }
    DisplayList& GetDisplayList() const { return *m_displayList; }
    MatrixStacks& GetMatrixStacks() { return m_matrixStacks; }
    FrameRateSettings& GetFrameRateSettings() { return m_frameRate; }
    void UpdateTargetFrameTime() { m_frameRate.UpdateTargetFrameTime(); }

    // Sorts and executes the display list into the deferred context, then executes that on the
    // immediate context.
    void Submit();

    explicit ThreadContext(Token);
    ~ThreadContext();
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

private:
    void InitialiseForThread();
    void ShutDownForThread();

    ThreadContextRecordRef m_record;
    DWORD m_threadId;
    unsigned m_threadInitialised = 0;
    std::vector<void*> m_subsystemData;
    std::vector<void*> m_clientData;
    std::shared_ptr<GlobalContext> m_global;
    ComPtr<ID3D11DeviceContext> m_deferred;
    std::shared_ptr<DisplayList> m_displayList;
    MatrixStacks m_matrixStacks;
    FrameRateSettings m_frameRate;
    bool m_discarded = false;  // a failed thread initialisation: no client sees it go
};

}  // namespace Ostrel::Gx
