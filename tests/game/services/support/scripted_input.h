#pragma once
// The engine's input state of the calling thread set frame by frame, as the per-frame update
// would leave it: each frame() names what is down, and pressed, held and repeat follow.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "Win/Thread/ThreadContextRecord.h"

namespace servicestest {

class scripted_input {
public:
    // Pad 0 reads from the script, not from a controller.
    scripted_input();
    ~scripted_input();
    scripted_input(const scripted_input&) = delete;
    scripted_input& operator=(const scripted_input&) = delete;

    // Virtual-key codes held, pad 0's held mask and its left stick, after the dead zone.
    void frame(std::initializer_list<unsigned> keys, std::uint32_t pad = 0, float stick_x = 0.0f, float stick_y = 0.0f);

private:
    Ostrel::ThreadContextRecordRef m_record;
};

}  // namespace servicestest
