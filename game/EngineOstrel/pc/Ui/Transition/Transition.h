#pragma once
// The screen transition: a full-window overlay of one colour that fades over everything a
// rendering thread has drawn. Openness 1 is open (no overlay), 0 closed (the window covered).
// Screens close it before they switch and open it after, and wait on its state.
//
// Each rendering thread has its own, made and destroyed with its graphics thread context by the
// engine module that Register links in (after the graphics modules; linking the library is
// enough). A phase-0 frame callback moves the openness toward the target at 2 units a second
// of frame time, and a last-render callback draws the overlay over each window. Every function
// acts on the calling thread's transition and throws "<function> - no Gx::ThreadContext!" on a
// thread without one.

#include <cstdint>

namespace Ostrel {

class Transition {
public:
    static constexpr float kSpeed = 2.0f;

    // 0xRRGGBB; black at first.
    static void SetColor(std::uint32_t colour);
    static void Open();
    static void Close();
    // A cut when both are equal; a fade from current to target otherwise.
    static void Set(float current, float target);
    static bool IsOpen();
    // Closed and at rest for more than one frame, so that at least one whole frame was presented
    // fully covered.
    static bool IsClosed();
    // Frames in a row that ended fully open, while at rest; 0 while moving.
    static std::uint32_t FramesOpen();
    static float Openness();

    // The frame callback and the last-render callback; the module registers them.
    static void Update();
    static void Draw();

    // Links the module into the graphics registry unless it is there.
    static void Register();
};

}  // namespace Ostrel
