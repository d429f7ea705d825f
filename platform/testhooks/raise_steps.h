#pragma once
// Signals raised at named moments of a run, so that what a quit request does at each moment of a
// program's start can be tested without timing:
//
//   OSTREL_RAISE=<signal>@<moment>[,<signal>@<moment>...]
//
// signal: INT or TERM; moment: video, window, swap-chain or shown (the steps of
// user32/start_steps.h), or a frame number (right after that presented frame). Each is raised
// once, on the thread that takes its moment, the first time it comes.

#include <cstdint>
#include <string>

namespace platform::testhooks {

// Arms the list ("": none). Throws std::runtime_error, naming the fault, for a bad list.
void ArmRaises(const std::string& list);

// Raises what is armed for the frame of this number.
void RaiseAfterFrame(std::uint32_t frame);

}  // namespace platform::testhooks
