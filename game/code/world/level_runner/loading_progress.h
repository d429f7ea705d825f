#pragma once
// The loading screen while a level is made: a step of the animation between the stages of the
// work (the world, the player, the scene's nodes), taken only when a frame's time has passed since
// the screen last moved, so that no stage holds it still for longer than its own work.

#include <boost/function.hpp>

#include "Gfx/Image/Anim.h"

namespace tal {

// The stopwatch stands still between frames under the test hooks, so a scripted run draws no
// frame more than the stages' own.
boost::function<void()> make_loading_progress(const Ostrel::Reference<Ostrel::Anim>& animation);

}  // namespace tal
