/*
 * Keeps one GlobalContext per process behind a registry that refers to it weakly, so it dies with
 * its last user and a later MakeRef makes a new one. InitialiseGlobally runs the subsystems'
 * globalInit in order; while one runs, the Register functions add its clients and callbacks.
 * ShutDownGlobally undoes this in reverse and leaves the object ready for another round.
 * m_contextLock guards that cycle, m_immediateLock the shared immediate context.
 */
#include "Gx/Context/GlobalContext.h"

#include "Gx/Device/D3d.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Os/Exception.h"

namespace Ostrel::Gx {

namespace {

struct ContextRegistry {
    CriticalSection lock;
    std::weak_ptr<GlobalContext> context;
};

SingletonStorage<ContextRegistry> g_registryStorage;
// Starts with one user, dropped at exit, so the registry outlives every MakeRef and TryGet.
constinit SingletonHolder<ContextRegistry> g_registry{g_registryStorage, 1};

struct ReleaseRegistryAtExit {
    ~ReleaseRegistryAtExit() { g_registry.Release(); }
} g_releaseRegistryAtExit;

// Callbacks of the client at index 0, so loops over the client table can call it without a check;
// its data stays null.
void Nothing(void*) {}
void NoTransforms(void*, const Matrix<4, 4, float>&, const Xfm<3, float>&) {}
void NoDraw(void*, const std::uint32_t*, void* const*, std::uint32_t) {}

}  // namespace

GlobalContext::GlobalContext(ComPtr<ID3D11Device> device) : m_device(std::move(device))
{
    m_device->GetImmediateContext(m_immediate.Put());
}

GlobalContext::~GlobalContext() = default;

std::shared_ptr<GlobalContext> GlobalContext::MakeRef(ID3D11Device* device, IDXGIAdapter1* adapter)
{
    auto registry = g_registry.Get();
    // Held through creation, so two threads cannot each make a context.
    CriticalSection::Lock lock(registry->lock);
    if (auto existing = registry->context.lock()) {
        // Without a device any existing context will do, and the adapter is ignored.
        if (device != nullptr && device != existing->m_device.Get())
            Throw("GlobalContext::MakeRef() - cannot use specified device.  A GlobalContext already exists using a "
                  "different device.");
        return existing;
    }
    ComPtr<ID3D11Device> chosen;
    if (device != nullptr) {
        // Takes a reference for the new context; the caller keeps its own.
        device->AddRef();
        chosen = ComPtr<ID3D11Device>(device);
    } else {
        chosen = CreateD3dDevice(adapter);
    }
    auto context = std::make_shared<GlobalContext>(std::move(chosen));
    registry->context = context;
    return context;
}

std::shared_ptr<GlobalContext> GlobalContext::MakeRefDefault()
{
    return MakeRef(nullptr, nullptr);
}

std::shared_ptr<GlobalContext> GlobalContext::TryGet()
{
    auto registry = g_registry.Get();
    CriticalSection::Lock lock(registry->lock);
    return registry->context.lock();
}

std::shared_ptr<GlobalContext> GlobalContext::Get()
{
    auto context = TryGet();
    if (!context)
        Throw("Ostrel::Gx::GlobalContext not created");
    return context;
}

void GlobalContext::InitialiseGlobally()
{
    m_subsystems = SubsystemRegistry::Records();
    m_clientCounts.assign(m_subsystems.size(), 0);
    m_globalData.assign(m_subsystems.size(), nullptr);
    m_initialised = 0;
    m_clients.assign(1, GpuClient{"<null>", Nothing, Nothing, Nothing, NoTransforms, NoDraw, Nothing});
    m_lastRenderCallbacks.clear();
    for (unsigned index = m_initialised; index < m_subsystems.size(); ++index) {
        if (const Subsystem::GlobalInit init = m_subsystems[index].globalInit) {
            m_inGlobalInit = true;
            try {
                m_globalData[index] = init(index);
            } catch (...) {
                m_inGlobalInit = false;
                // Covers the subsystems before the failing one, which has to clean up after
                // itself.
                ShutDownGlobally();
                throw;
            }
            m_inGlobalInit = false;
        }
        // Until here m_initialised is the index of the subsystem being initialised, which
        // RegisterGpuClient uses to credit its clients, so it may only go up after init returns.
        ++m_initialised;
    }
}

void GlobalContext::ShutDownGlobally()
{
    // Goes backwards, as a subsystem may rely on earlier ones.
    for (unsigned index = m_initialised; index-- > 0;) {
        if (const Subsystem::GlobalShutdown shutdown = m_subsystems[index].globalShutdown) {
            try {
                shutdown(m_globalData[index]);
            } catch (...) {
                // Shutdown goes on with the others whatever one of them throws.
            }
        }
    }
    m_initialised = 0;
    m_clients.clear();
    m_lastRenderCallbacks.clear();
    m_subsystems.clear();
    m_clientCounts.clear();
    m_globalData.clear();
}

// Clients are appended in subsystem order, so the counts before one give its start: with counts
// {2, 0, 1}, subsystem 0 starts at 1 and both 1 and 2 at 3.
unsigned GlobalContext::FirstClientOf(unsigned subsystem) const
{
    unsigned first = 1;  // after "<null>"
    for (unsigned index = 0; index < subsystem; ++index)
        first += m_clientCounts[index];
    return first;
}

unsigned RegisterGpuClient(const GpuClient& client)
{
    if (const auto context = GlobalContext::TryGet()) {
        // The initialising thread already holds this lock, so it must be re-entrant; other threads
        // wait here and then find the flag cleared.
        CriticalSection::Lock lock(context->m_contextLock);
        if (context->m_inGlobalInit) {
            context->m_clients.push_back(client);
            ++context->m_clientCounts[context->m_initialised];
            return static_cast<unsigned>(context->m_clients.size() - 1);
        }
    }
    Throw("Gx::RegisterGpuClient() - only allowed during subsystem globalInit");
}

void RegisterLastRenderCallback(LastRenderCallback callback)
{
    if (const auto context = GlobalContext::TryGet()) {
        CriticalSection::Lock lock(context->m_contextLock);
        if (context->m_inGlobalInit) {
            context->m_lastRenderCallbacks.push_back(callback);
            return;
        }
    }
    Throw("Gx::RegisterLastRenderCallback() - only allowed during subsystem globalInit");
}

ImmediateContextLock::ImmediateContextLock(const std::shared_ptr<GlobalContext>& context)
    : m_context(context),
      m_immediate(context->m_immediate)
{
    m_context->m_immediateLock.Enter();
}

ImmediateContextLock::~ImmediateContextLock()
{
    // Runs before the members are destroyed, so m_context still keeps the lock alive.
    m_context->m_immediateLock.Leave();
}

}  // namespace Ostrel::Gx
