#pragma once
// Blinks a vanishing object out: for the rest of 60 frames its visible is drawn one frame in
// four, then the fader leaves its owner and takes the visible with it. The creator hands the
// fader to its owner (tal::mortal::spawn or tal::owner::add).

#include <boost/shared_ptr.hpp>

#include "Gfx/Visible/Visible.h"
#include "world/entity/mortal.h"

namespace tal {

constexpr int fader_frames = 60;

// Takes over the visible's drawing; the pointer may share the count of the object that owns the
// visible, which then lives as long as the fader. Empty when frames_elapsed is fader_frames or
// more: the object simply goes.
boost::shared_ptr<mortal> make_fader(const boost::shared_ptr<Ostrel::Visible3>& visible, int frames_elapsed);

}  // namespace tal
