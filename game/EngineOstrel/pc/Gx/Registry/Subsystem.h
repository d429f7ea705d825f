#pragma once
// Engine modules with process-wide and per-thread graphics state announce themselves here from
// static initialisers, each with one static record. The graphics contexts call the records'
// callbacks: global initialisation and shutdown with the first and last thread context, thread
// initialisation and shutdown for each rendering thread. Index = order of registration.

#include <vector>

#include "Ostrel/core/SpinLock.h"

namespace Ostrel::Gx {

struct Subsystem {
    using GlobalInit = void* (*)(unsigned subsystemIndex);
    using GlobalShutdown = void (*)(void* globalData);
    using ThreadInit = void* (*)(void* globalData);
    using ThreadShutdown = void (*)(void* threadData);

    Subsystem* next;  // the record registered before this one
    GlobalInit globalInit;
    GlobalShutdown globalShutdown;
    ThreadInit threadInit;
    ThreadShutdown threadShutdown;
};

// Links the record and stores the callbacks (any may be null), unless it is linked already: a
// record keeps its first registration. Safe from static initialisers (the registry needs no
// construction) and from any thread.
void RegisterSubsystem(Subsystem& record, Subsystem::GlobalInit globalInit, Subsystem::GlobalShutdown globalShutdown,
                       Subsystem::ThreadInit threadInit, Subsystem::ThreadShutdown threadShutdown);

class SubsystemRegistry {
public:
    // Guards the registry; the graphics contexts also hold it while they make a thread context.
    static SpinLock& Lock();
    // Copies of the records, the first registered first. Call with Lock() held.
    static std::vector<Subsystem> Records();
};

}  // namespace Ostrel::Gx
