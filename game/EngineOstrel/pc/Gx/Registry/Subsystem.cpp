#include "Gx/Registry/Subsystem.h"

namespace Ostrel::Gx {

namespace {

// Constant-initialised, so registrations from any static initialiser find it ready.
constinit SpinLock g_lock;
constinit Subsystem* g_head = nullptr;
constinit unsigned g_count = 0;

}  // namespace

void RegisterSubsystem(Subsystem& record, Subsystem::GlobalInit globalInit, Subsystem::GlobalShutdown globalShutdown,
                       Subsystem::ThreadInit threadInit, Subsystem::ThreadShutdown threadShutdown)
{
    SpinLock::Guard guard(g_lock);
    // The first record registered has no next link either, so only a walk tells whether a
    // record is linked; linking it again would close the list into a ring.
    for (const Subsystem* linked = g_head; linked != nullptr; linked = linked->next)
        if (linked == &record)
            return;
    record.globalInit = globalInit;
    record.globalShutdown = globalShutdown;
    record.threadInit = threadInit;
    record.threadShutdown = threadShutdown;
    record.next = g_head;
    g_head = &record;
    ++g_count;
}

SpinLock& SubsystemRegistry::Lock()
{
    return g_lock;
}

std::vector<Subsystem> SubsystemRegistry::Records()
{
    std::vector<Subsystem> records(g_count);
    std::size_t index = g_count;
    for (const Subsystem* record = g_head; record != nullptr && index > 0; record = record->next)
        records[--index] = *record;
    return records;
}

}  // namespace Ostrel::Gx
