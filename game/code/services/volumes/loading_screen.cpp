#include "services/volumes/loading_screen.h"

#include <cstdint>

#include "Gx/Context/ThreadContext.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Ui/Transition/Transition.h"
#include "Win/File/File.h"

namespace tal {

namespace {

// Steps of the animation: frame = step / 2 within the cycle.
std::int32_t animation_counter = 0;
// Twice the length of the animation the stepping form was first given.
std::int32_t stepping_period = 0;

std::int32_t period_of(const Ostrel::Anim& animation)
{
    return 2 * static_cast<std::int32_t>(animation.GetSequenceLength(0));
}

// The frame the counter points at in a cycle of `period` steps; none for an empty cycle. The
// counter may come from a longer cycle of the other form, so it is brought into this one first.
Ostrel::Reference<Ostrel::AnimFrame> current_frame(const Ostrel::Reference<Ostrel::Anim>& animation,
                                                   std::int32_t period)
{
    if (!animation || period <= 0)
        return {};
    const std::int32_t step = animation_counter % period;
    return Ostrel::Anim::GetFrame(animation, static_cast<int>(animation->GetSequenceStart(0)) + step / 2);
}

void advance(std::int32_t steps, std::int32_t period)
{
    if (period > 0)
        animation_counter = (animation_counter + steps) % period;
}

// Each loading screen fades in over whatever the screen before it closed on. A thread that
// does not draw has no overlay to open.
void open_transition()
{
    if (Ostrel::Gx::ThreadContext::Get())
        Ostrel::Transition::Open();
}

void draw_twice(const Ostrel::Reference<Ostrel::AnimFrame>& frame)
{
    Ostrel::Matrix<3, 2, float> identity = {};
    identity.m[0][0] = identity.m[1][1] = 1.0f;
    for (int pass = 0; pass < 2; ++pass) {
        Ostrel::Gx::ClearRenderTarget(0x000000);
        if (frame)
            frame->Draw(identity, 0xFFFFFF, 255, 0);
        Ostrel::AdvanceFrame();
    }
}

}  // namespace

Ostrel::Reference<Ostrel::Anim> take_loading_animation()
{
    try {
        return Ostrel::Anim::GetByName("loading.anim");
    } catch (const Ostrel::File::xBase&) {
        return {};
    }
}

void wait_with_loading_animation(Ostrel::DataFile::Volume* volume)
{
    open_transition();
    if (!Ostrel::DataFile::IsLoading())
        return;
    // The mounted test comes first: a volume already there ends the wait whatever else loads.
    play_loading_animation_while(
        [volume] { return volume != nullptr ? !volume->IsMounted() : Ostrel::DataFile::IsLoading(); });
}

void play_loading_animation_while(const boost::function<bool()>& loading)
{
    const Ostrel::Reference<Ostrel::Anim> animation = take_loading_animation();
    const std::int32_t period = animation ? period_of(*animation) : 0;
    while (loading()) {
        draw_twice(current_frame(animation, period));
        advance(1, period);
    }
}

void step_loading_animation(const Ostrel::Reference<Ostrel::Anim>& animation)
{
    open_transition();
    if (stepping_period == 0 && animation)
        stepping_period = period_of(*animation);
    advance(2, stepping_period);
    draw_twice(current_frame(animation, stepping_period));
}

}  // namespace tal
