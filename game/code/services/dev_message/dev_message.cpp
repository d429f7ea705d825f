/*
 * Holds the caller in a frame loop of its own, drawing the same page until pad 0 reports a press.
 * A note then returns to the caller; an error first tells the exception hook, then writes a trace
 * line, and last throws that same exception.
 */
#include "services/dev_message/dev_message.h"

#include <cstdint>

#include "Gx/DevText/DevText.h"
#include "Gx/Frame/AdvanceFrame.h"
#include "Gx/RenderTarget/RenderTarget.h"
#include "Ui/Transition/Transition.h"
#include "Win/Input/Pad.h"
#include "Win/Math/Xfm.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Trace.h"

namespace tal {

namespace {

constexpr std::uint32_t error_colour = 0x7F0000;
constexpr std::uint32_t note_colour = 0x007F00;
constexpr std::uint32_t title_colour = 0xFFFF00;
constexpr int wrap_width = 380;

Ostrel::Xfm<2, float> placed_at(float x, float y)
{
    Ostrel::Xfm<2, float> placement;
    placement.Identity();
    placement.t = {x, y};
    return placement;
}

void draw_page(bool is_error, const char* text)
{
    const std::uint32_t page_colour = is_error ? error_colour : note_colour;
    Ostrel::Gx::ClearRenderTarget(page_colour);
    Ostrel::DevText::SelectFont(1);
    Ostrel::DevText::SetBackdrop(true);
    Ostrel::DevText::Draw(placed_at(0.0f, 0.0f), text, -1, wrap_width, 0, 0);
    Ostrel::DevText::SetColor(title_colour);
    Ostrel::DevText::Draw(placed_at(0.0f, 100.0f), is_error ? "*** ERROR ***" : "NOTE", -1, wrap_width, 0,
                          Ostrel::DevText::kAnchorTop);
    Ostrel::Gx::UnbindRenderTargets(true);
    Ostrel::Gx::ClearRenderTarget(page_colour);
    Ostrel::AdvanceFrame();
}

}  // namespace

void show_dev_message(bool is_error, const char* text)
{
    // Whatever screen was fading, nothing covers the page.
    Ostrel::Transition::Set(1.0f, 1.0f);
    // A press already reported when the call begins skips the loop, and then no page is drawn; the
    // keyboard does not end it.
    while (Ostrel::Input::PadPressed(0) == 0)
        draw_page(is_error, text);
    if (is_error) {
        const dev_message_exception exception;
        Ostrel::CallExceptionHook(exception);
        // The exception does not override what(), so this traces the standard library's text
        // rather than the page's.
        Ostrel::Trace("Throwing exception - %s", exception.what());
        throw exception;
    }
}

}  // namespace tal
