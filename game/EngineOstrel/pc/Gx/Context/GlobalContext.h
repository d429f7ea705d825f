#pragma once
// The process's one Direct3D device with its immediate context, the two graphics locks, the
// registered subsystems with their global data, the GPU client table and the last-render
// callbacks. Made on first use, shared by every thread context, gone with the last reference.

#include <memory>
#include <vector>

#include "Gx/DisplayList/GpuClient.h"
#include "Gx/Registry/Subsystem.h"
#include "Win/Thread/ComPtr.h"
#include "Win/Thread/CriticalSection.h"
#include "d3d11/d3d11.h"

namespace Ostrel::Gx {

class ThreadContext;

class GlobalContext {
public:
    // The existing context, or one made on the given device (a new one from CreateD3dDevice
    // for the adapter when none is given). Throws when a context exists on another device.
    static std::shared_ptr<GlobalContext> MakeRef(ID3D11Device* device, IDXGIAdapter1* adapter);
    static std::shared_ptr<GlobalContext> MakeRefDefault();
    // The existing context or empty; never makes one.
    static std::shared_ptr<GlobalContext> TryGet();
    // The existing context; throws "Ostrel::Gx::GlobalContext not created" when there is none.
    static std::shared_ptr<GlobalContext> Get();

    ComPtr<ID3D11Device> GetDevice() const { return m_device; }

    // The client table and the last-render callbacks, fixed while any thread context lives.
    const GpuClient& GetGpuClient(unsigned index) const { return m_clients[index]; }
    unsigned GetGpuClientCount() const { return static_cast<unsigned>(m_clients.size()); }
    const std::vector<LastRenderCallback>& GetLastRenderCallbacks() const { return m_lastRenderCallbacks; }

    explicit GlobalContext(ComPtr<ID3D11Device> device);
    ~GlobalContext();
    GlobalContext(const GlobalContext&) = delete;
    GlobalContext& operator=(const GlobalContext&) = delete;

private:
    friend class ThreadContext;
    friend class ImmediateContextLock;
    friend unsigned RegisterGpuClient(const GpuClient& client);
    friend void RegisterLastRenderCallback(LastRenderCallback callback);

    // Under the context lock, with no thread context alive.
    void InitialiseGlobally();
    void ShutDownGlobally();
    // The first client index of a subsystem's clients.
    unsigned FirstClientOf(unsigned subsystem) const;

    ComPtr<ID3D11Device> m_device;
    CriticalSection m_immediateLock;
    ComPtr<ID3D11DeviceContext> m_immediate;
    CriticalSection m_contextLock;
    unsigned m_threadContextCount = 0;
    std::vector<Subsystem> m_subsystems;
    std::vector<unsigned> m_clientCounts;
    std::vector<void*> m_globalData;
    unsigned m_initialised = 0;
    bool m_inGlobalInit = false;
    std::vector<GpuClient> m_clients;
    std::vector<LastRenderCallback> m_lastRenderCallbacks;
};

// Holds the immediate context and its lock for its lifetime.
class ImmediateContextLock {
public:
    explicit ImmediateContextLock(const std::shared_ptr<GlobalContext>& context);
    ~ImmediateContextLock();
    ImmediateContextLock(const ImmediateContextLock&) = delete;
    ImmediateContextLock& operator=(const ImmediateContextLock&) = delete;

    ID3D11DeviceContext* Get() const { return m_immediate.Get(); }
    ID3D11DeviceContext* operator->() const { return m_immediate.Get(); }

private:
    std::shared_ptr<GlobalContext> m_context;
    ComPtr<ID3D11DeviceContext> m_immediate;
};

// Only while a subsystem's globalInit runs: appends a client and returns its index.
unsigned RegisterGpuClient(const GpuClient& client);
// Only while a subsystem's globalInit runs: appends a function run over each window last.
void RegisterLastRenderCallback(LastRenderCallback callback);

}  // namespace Ostrel::Gx
