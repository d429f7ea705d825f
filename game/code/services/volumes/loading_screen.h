#pragma once
// The loading screen: the animation "loading.anim" (its sequence 0) drawn full screen while loads
// are pending. One counter, shared by every form, moves through the animation, so each loading
// screen goes on where the last one stopped.

#include <boost/function.hpp>

#include "Gfx/Image/Anim.h"
#include "Win/DataFile/DataFile.h"

namespace tal {

// Opens the screen transition, then blocks until the volume is mounted, or with no volume until
// nothing is loading, drawing the animation meanwhile; each animation frame stays for four
// display frames. Returns at once when nothing at all is loading. A failed load throws its error.
void wait_with_loading_animation(Ostrel::DataFile::Volume* volume);

// The wait's drawing: passes of two display frames while `loading` says so, each animation frame
// for two passes. Without "loading.anim" the frames are drawn empty.
void play_loading_animation_while(const boost::function<bool()>& loading);

// The animation "loading.anim"; none when the data has no such file.
Ostrel::Reference<Ostrel::Anim> take_loading_animation();

// For callers that do their own loading between steps: opens the screen transition and draws the
// next frame of the animation for two display frames. The length of the animation of the first call sets the cycle for
// good.
void step_loading_animation(const Ostrel::Reference<Ostrel::Anim>& animation);

}  // namespace tal
