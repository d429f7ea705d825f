#include "services/boot/window_sizing.h"

namespace tal {

namespace {

// Single-precision constants widened to double for the arithmetic, so that the sizes come out
// as the game has always made them (1366 x 728 gives 1175 x 661).
constexpr double margin = double(1.1f);
constexpr double aspect = double(window_aspect);

}  // namespace

window_size fit_window_size(unsigned full_screen_width, unsigned full_screen_height)
{
    window_size size{1280, 720};
    if (full_screen_width == 0 || full_screen_height == 0)
        return size;
    if (full_screen_width < size.width * margin) {
        size.width = static_cast<int>(full_screen_width / margin);
        size.height = static_cast<int>(size.width / aspect);
    }
    if (full_screen_height < size.height * margin) {
        size.height = static_cast<int>(full_screen_height / margin);
        size.width = static_cast<int>(size.height * aspect);
    }
    return size;
}

}  // namespace tal
