#pragma once
// The "RenderTarget" GPU client and the engine subsystem that registers it. The subsystem must
// be the first one registered: it registers itself from a static initialiser, and the other
// modules call Register() before registering themselves so that it stays first whatever the
// order of static initialisation.

#include <cstdint>

#include "Win/Thread/ComPtr.h"
#include "Win/Thread/ThreadContextRecord.h"
#include "d3d11/d3d11.h"

namespace Ostrel::Gx {

class DisplayList;
class ThreadContext;

namespace RenderTargetClient {

// Process-wide: the client's index in the GPU client table.
struct GlobalData {
    unsigned clientIndex;
};

// Per rendering thread; the engine record's render-target slot points at it.
struct ThreadData {
    GlobalData* global = nullptr;
    ThreadContext* context = nullptr;
    // Cached from frame start to frame end.
    DisplayList* displayList = nullptr;
    ComPtr<ID3D11DeviceContext> deferredContext;
    ThreadContextRecordRef record;
};

// Registers the subsystem unless it is registered already.
void Register();

void* GlobalInit(unsigned subsystemIndex);
void GlobalShutdown(void* globalData);
void* ThreadInit(void* globalData);
void ThreadShutdown(void* threadData);

void BeginFrame(void* threadData);
void EndFrame(void* threadData);
// Acts only on the last payload of the batch: equal commands in a row collapse into the last.
void Draw(void* threadData, const std::uint32_t* keys, void* const* payloads, std::uint32_t count);

}  // namespace RenderTargetClient
}  // namespace Ostrel::Gx
