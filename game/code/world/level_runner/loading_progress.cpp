/*
 * Wraps the loading animation in a callable that can be called as often as liked and moves the
 * screen only when the redraw interval has passed.
 */
#include "world/level_runner/loading_progress.h"

#include <boost/make_shared.hpp>

#include "Win/Thread/Stopwatch.h"
#include "services/volumes/loading_screen.h"
#include "world/world/world.h"

namespace tal {

namespace {

struct loading_progress {
    Ostrel::Reference<Ostrel::Anim> animation;
    Ostrel::Stopwatch since_last_step;

    void step()
    {
        if (since_last_step.Seconds() <= world::loading_redraw_interval)
            return;
        step_loading_animation(animation);
        // Restarted after the drawing, so the time that took does not count towards the next
        // interval.
        since_last_step = Ostrel::Stopwatch();
    }
};

}  // namespace

boost::function<void()> make_loading_progress(const Ostrel::Reference<Ostrel::Anim>& animation)
{
    // Copies of the returned function share this one state and therefore one stopwatch.
    const boost::shared_ptr<loading_progress> progress = boost::make_shared<loading_progress>();
    progress->animation = animation;
    return [progress] { progress->step(); };
}

}  // namespace tal
