/*
 * Gives each thread one graphics context with its own display list and deferred context. MakeRef
 * brings up the global state if needed, runs the subsystems' threadInit and then begins a frame
 * for each client. The destructor ends the frame, shuts down the thread's data and, for the last
 * context, the global state. Submit turns the recorded commands into a command list and plays it
 * on the shared immediate context.
 */
#include "Gx/Context/ThreadContext.h"

#include <algorithm>

#include "Gx/Device/DxException.h"
#include "Win/Os/Exception.h"
#include "kernel32/thread.h"

namespace Ostrel::Gx {

std::shared_ptr<ThreadContext> ThreadContext::MakeRef()
{
    ThreadContextRecordRef record;
    if (auto existing = record->graphicsContextWeak.lock())
        return existing;

    // The registry lock comes first, then the context lock, which the constructor below takes
    // again on this thread.
    SpinLock::Guard registryGuard(SubsystemRegistry::Lock());
    const auto global = GlobalContext::MakeRefDefault();
    CriticalSection::Lock lock(global->m_contextLock);
    if (global->m_threadContextCount == 0)
        global->InitialiseGlobally();

    std::shared_ptr<ThreadContext> context;
    try {
        context = std::make_shared<ThreadContext>(Token{});
    } catch (...) {
        // Without a thread context the global initialisation must not stay behind, or the
        // next context would run it a second time.
        if (global->m_threadContextCount == 0)
            global->ShutDownGlobally();
        throw;
    }
    record->graphicsContextWeak = context;
    context->m_subsystemData.assign(global->m_subsystems.size(), nullptr);
    context->m_clientData.assign(global->m_clients.size(), nullptr);
    try {
        context->InitialiseForThread();
    } catch (...) {
        // No beginFrame has run, so the destructor must not call endFrame.
        context->m_discarded = true;
        context.reset();
        throw;
    }
    for (unsigned client = 0; client < context->m_clientData.size(); ++client)
        global->m_clients[client].beginFrame(context->m_clientData[client]);
    return context;
}

std::shared_ptr<ThreadContext> ThreadContext::Get()
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    return record ? record->graphicsContextWeak.lock() : nullptr;
}

// Reads the raw pointer, which stays set while the destructor runs subsystem shutdowns; Get()
// already returns null by then.
ThreadContext& ThreadContext::Require(const char* caller)
{
    ThreadContextRecord* record = ThreadContextRecord::Find();
    if (record == nullptr || record->graphicsContext == nullptr)
        ThrowFormat("%s - no Gx::ThreadContext!", caller);
    return *record->graphicsContext;
}

ThreadContext::ThreadContext(Token) : m_threadId(GetCurrentThreadId()), m_global(GlobalContext::MakeRefDefault())
{
    CriticalSection::Lock lock(m_global->m_contextLock);
    m_displayList = DisplayList::Create();
    if (const HRESULT hr = m_global->m_device->CreateDeferredContext(0, m_deferred.Put()); FAILED(hr))
        ThrowDx("Gx : CreateDeferredContext() failed", hr);
    // These come last because a constructor that throws gets no destructor to undo them.
    m_record->graphicsContext = this;
    ++m_global->m_threadContextCount;
}

ThreadContext::~ThreadContext()
{
    if (!m_discarded) {
        // m_clientData is still empty if MakeRef fails before sizing it.
        const std::size_t clients = std::min(m_clientData.size(), m_global->m_clients.size());
        for (unsigned client = 0; client < clients; ++client) {
            try {
                m_global->m_clients[client].endFrame(m_clientData[client]);
            } catch (...) {
                // Nothing can be reported from here; the rest still shut down.
            }
        }
    }
    m_displayList.reset();
    ShutDownForThread();
    // Global data goes only after this thread's, which may point into it as ThreadState::global
    // does.
    CriticalSection::Lock lock(m_global->m_contextLock);
    if (--m_global->m_threadContextCount == 0)
        m_global->ShutDownGlobally();
    if (m_record->graphicsContext == this)
        m_record->graphicsContext = nullptr;
}

void ThreadContext::InitialiseForThread()
{
    const GlobalContext& global = *m_global;
    for (unsigned index = m_threadInitialised; index < global.m_subsystems.size(); ++index) {
        if (const Subsystem::ThreadInit init = global.m_subsystems[index].threadInit) {
            void* data;
            try {
                data = init(global.m_globalData[index]);
            } catch (...) {
                // Shuts down the subsystems before index and zeroes the count, so the destructor's
                // second call does nothing.
                ShutDownForThread();
                throw;
            }
            m_subsystemData[index] = data;
            // All clients of a subsystem share its data: with first 3 and a count of 2, entries 3
            // and 4 are set. Clients of a subsystem without threadInit keep null.
            const unsigned first = global.FirstClientOf(index);
            for (unsigned client = first; client < first + global.m_clientCounts[index]; ++client)
                m_clientData[client] = data;
        }
        ++m_threadInitialised;
    }
}

void ThreadContext::ShutDownForThread()
{
    for (unsigned index = m_threadInitialised; index-- > 0;) {
        if (const Subsystem::ThreadShutdown shutdown = m_global->m_subsystems[index].threadShutdown) {
            try {
                shutdown(m_subsystemData[index]);
            } catch (...) {
                // The other subsystems still shut down.
            }
        }
    }
    m_threadInitialised = 0;
}

void ThreadContext::Submit()
{
    m_displayList->Sort();
    m_displayList->Execute(m_global->m_clients, m_clientData);
    ComPtr<ID3D11CommandList> list;
    // FALSE leaves the deferred context in its default state, so bindings do not carry over into
    // the next list.
    if (const HRESULT hr = m_deferred->FinishCommandList(FALSE, list.Put()); FAILED(hr))
        ThrowDx("Gx : FinishCommandList() failed", hr);
    // The lock covers playback only, since the steps above work on this thread's own list and
    // deferred context. FALSE below returns the immediate context to its default state.
    ImmediateContextLock immediate(m_global);
    immediate->ExecuteCommandList(list.Get(), FALSE);
}

}  // namespace Ostrel::Gx
