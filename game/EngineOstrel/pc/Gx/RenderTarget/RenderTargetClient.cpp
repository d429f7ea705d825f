/*
 * Carries out queued commands that bind render targets, set the viewport or clear. Register hands
 * the engine four lifetime callbacks; GlobalInit then enters the frame and draw callbacks in the
 * GPU client table, and ThreadInit makes the per-thread data. BeginFrame stores the device context
 * there, Draw reads it and EndFrame drops it, so Draw belongs between those two.
 */
#include "Gx/RenderTarget/RenderTargetClient.h"

#include <cstring>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Registry/Subsystem.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Gx/RenderTarget/RenderTargetPayload.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Gx::RenderTargetClient {

namespace {

// Constant initialisation makes this ready before any dynamic initialiser runs, so Register can be
// called from one.
constinit Subsystem s_subsystem = {};

void Nothing(void*) {}
void NoTransforms(void*, const Matrix<4, 4, float>&, const Xfm<3, float>&) {}

template <class Payload>
Payload Read(const void* payload)
{
    Payload value;
    // Copying the bytes puts no alignment demand on the untyped pointer. Payload must be trivially
    // copyable.
    std::memcpy(&value, payload, sizeof value);
    return value;
}

}  // namespace

void Register()
{
    RegisterSubsystem(s_subsystem, GlobalInit, GlobalShutdown, ThreadInit, ThreadShutdown);
}

void* GlobalInit(unsigned)
{
    GlobalData* global = OSTREL_NEW GlobalData{};
    try {
        global->clientIndex =
            RegisterGpuClient(GpuClient{"RenderTarget", BeginFrame, EndFrame, Nothing, NoTransforms, Draw, Nothing});
    } catch (...) {
        // When registration throws, the caller never receives this pointer, so it has to be freed
        // here.
        delete global;
        throw;
    }
    return global;
}

void GlobalShutdown(void* globalData)
{
    delete static_cast<GlobalData*>(globalData);
}

void* ThreadInit(void* globalData)
{
    ThreadData* data = OSTREL_NEW ThreadData;
    data->global = static_cast<GlobalData*>(globalData);
    // The context being made: it is already linked to the engine record.
    data->context = data->record->graphicsContext;
    data->record->renderTargetState = data;
    return data;
}

void ThreadShutdown(void* threadData)
{
    ThreadData* data = static_cast<ThreadData*>(threadData);
    // Empties the slot that ThreadInit filled before the data goes, so the record keeps no
    // dangling pointer.
    data->record->renderTargetState = nullptr;
    delete data;
}

void BeginFrame(void* threadData)
{
    ThreadData* data = static_cast<ThreadData*>(threadData);
    data->displayList = &data->context->GetDisplayList();
    data->deferredContext = data->context->GetDeviceContext();
}

void EndFrame(void* threadData)
{
    ThreadData* data = static_cast<ThreadData*>(threadData);
    data->displayList = nullptr;
    data->deferredContext.Reset();
}

void Draw(void* threadData, const std::uint32_t* keys, void* const* payloads, std::uint32_t count)
{
    ID3D11DeviceContext* context = static_cast<ThreadData*>(threadData)->deferredContext.Get();
    // The batch must hold at least one payload. The first key picks the command for the whole
    // batch.
    const void* payload = payloads[count - 1];
    switch (keys[0]) {
    case kRenderTargetSetTargets: {
        const auto targets = Read<SetTargetsPayload>(payload);
        context->OMSetRenderTargets(1, &targets.renderTarget, targets.depthStencil);
        break;
    }
    case kRenderTargetViewport: {
        const auto size = Read<ViewportPayload>(payload);
        const D3D11_VIEWPORT viewport = {0.0f, 0.0f, size.width, size.height, 0.0f, 1.0f};
        context->RSSetViewports(1, &viewport);
        break;
    }
    case kRenderTargetClear: {
        const auto clear = Read<ClearPayload>(payload);
        ID3D11RenderTargetView* renderTarget = nullptr;
        ID3D11DepthStencilView* depthStencil = nullptr;
        // The payload names no views, so the clear goes to whatever is bound now. Each view
        // returned carries an added reference, hence the Release calls; an unbound one comes back
        // null and is skipped.
        context->OMGetRenderTargets(1, &renderTarget, &depthStencil);
        if (renderTarget != nullptr) {
            context->ClearRenderTargetView(renderTarget, clear.colour);
            renderTarget->Release();
        }
        if (depthStencil != nullptr) {
            // Only the depth flag is passed, so the stencil contents stay as they are.
            context->ClearDepthStencilView(depthStencil, D3D11_CLEAR_DEPTH, clear.depth, 0);
            depthStencil->Release();
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace Ostrel::Gx::RenderTargetClient
