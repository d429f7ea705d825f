/*
 * Keeps one fade state per rendering thread, hung on that thread's context record, and drives it
 * from two callbacks. The setters only store a colour, an openness or a target; Update moves the
 * openness and counts the frames at either end, and Draw turns it into an overlay alpha. The
 * queries read whatever the last Update or setter left.
 */
#include "Ui/Transition/Transition.h"

#include <algorithm>

#include "Gx/Context/GlobalContext.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/Primitive/GfxPrimitives.h"
#include "Gx/Registry/Subsystem.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/FrameCallback.h"
#include "Win/Thread/ThreadContextRecord.h"

namespace Ostrel {

namespace {

// Constant-initialised because Register runs from another source's static initialiser, and a later
// dynamic initialiser here could wipe the registration.
constinit Gx::Subsystem s_subsystem = {};

}  // namespace

struct Transition_impl {
    FrameCallback update;
    std::uint32_t colour = 0;
    float current = 1.0f;
    float target = 1.0f;
    float speed = Transition::kSpeed;
    std::uint32_t framesOpen = 0;
    std::uint32_t framesClosed = 0;
    ThreadContextRecordRef record;
};

namespace {

Transition_impl* Find()
{
    ThreadContextRecord* record = ThreadContextRecord::Current();
    return record != nullptr ? static_cast<Transition_impl*>(record->transitionState) : nullptr;
}

Transition_impl& Require(const char* caller)
{
    Transition_impl* state = Find();
    if (state == nullptr)
        ThrowFormat("%s - no Gx::ThreadContext!", caller);
    return *state;
}

void* GlobalInit(unsigned)
{
    Gx::RegisterLastRenderCallback(Transition::Draw);
    return nullptr;
}

void* ThreadInit(void*)
{
    auto* state = OSTREL_NEW Transition_impl;
    try {
        // The record gets the state only after this succeeds, so the delete on a throw leaves no
        // dangling pointer behind.
        state->update.Register(0, Transition::Update);
    } catch (...) {
        delete state;
        throw;
    }
    state->record->transitionState = state;
    return state;
}

void ThreadShutdown(void* data)
{
    auto* state = static_cast<Transition_impl*>(data);
    // The callback goes first so that Update has no more calls through it; the record is reached
    // through the state and must be cleared before the delete.
    state->update.Unlink();
    state->record->transitionState = nullptr;
    delete state;
}

}  // namespace

void Transition::Register()
{
    Gx::RegisterSubsystem(s_subsystem, GlobalInit, nullptr, ThreadInit, ThreadShutdown);
}

void Transition::SetColor(std::uint32_t colour)
{
    Require("Transition::SetColor()").colour = colour;
}

void Transition::Open()
{
    Require("Transition::Open()").target = 1.0f;
}

void Transition::Close()
{
    Require("Transition::Close()").target = 0.0f;
}

void Transition::Set(float current, float target)
{
    Transition_impl& state = Require("Transition::Set()");
    state.current = current;
    state.target = target;
}

bool Transition::IsOpen()
{
    const Transition_impl& state = Require("Transition::IsOpen()");
    return state.current == 1.0f && state.target == 1.0f;
}

bool Transition::IsClosed()
{
    const Transition_impl& state = Require("Transition::IsClosed()");
    // After a cut from open by Set(0, 0) the count is still 0; the second Update makes it 2 and
    // this true.
    return state.current == 0.0f && state.target == 0.0f && state.framesClosed > 1;
}

std::uint32_t Transition::FramesOpen()
{
    const Transition_impl& state = Require("Transition::FramesOpen()");
    return state.current == state.target ? state.framesOpen : 0;
}

float Transition::Openness()
{
    return Require("Transition::Openness()").current;
}

void Transition::Update()
{
    Transition_impl* found = Find();
    if (found == nullptr)
        return;
    Transition_impl& state = *found;
    // At a frame time of 1/60 s the step is about 0.033, so a full fade takes about 30 frames. The
    // min and max below land exactly on the target, which the equality tests in the queries depend
    // on.
    const float step = Gx::GetFrameTime() * state.speed;
    if (state.target > state.current)
        state.current = std::min(state.target, state.current + step);
    if (state.target < state.current)
        state.current = std::max(state.target, state.current - step);
    state.framesOpen = state.current == 1.0f ? state.framesOpen + 1 : 0;
    state.framesClosed = state.current == 0.0f ? state.framesClosed + 1 : 0;
}

void Transition::Draw()
{
    const Transition_impl* state = Find();
    // Written so that a NaN openness draws nothing; one below 0 (from Set) covers fully.
    if (state == nullptr || !(state->current < 1.0f))
        return;
    // An openness of 0.5 gives 127; above about 0.996 the product truncates to 0 and the quad is
    // skipped.
    const auto alpha = static_cast<std::uint32_t>(std::min(255.0f, (1.0f - state->current) * 255.0f));
    if (alpha == 0)
        return;
    Gx::SetPixelProjection();
    Xfm<2, float> identity;
    GfxPrimitives::DrawQuad2D(identity.Identity(), Gx::GetWindowWidthF(), Gx::GetWindowHeightF(), nullptr,
                              state->colour, alpha);
}

}  // namespace Ostrel
