#include "world/level_events/event.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace tal {

namespace {

// Truncated toward zero; a count no int holds (data such as "!1e30" or "!nan") is clamped, and
// not-a-number reads as the -1 s of text that is not a number.
int frames_of(float seconds)
{
    const float frames = seconds * 60.0f;
    if (std::isnan(frames))
        return -60;
    if (frames >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    if (frames <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(frames);
}

}  // namespace

event::event(const char* text)
{
    if (text == nullptr || *text == '\0')
        return;
    std::size_t name_end = std::strlen(text);
    if (const char* bang = std::strchr(text, '!')) {
        name_end = static_cast<std::size_t>(bang - text);
        delay = 0;
        if (bang[1] != '\0') {
            float seconds = -1.0f;
            char trailing;
            std::sscanf(bang + 1, "%f%c", &seconds, &trailing);
            delay = frames_of(seconds);
        }
    }
    std::size_t name_begin = 0;
    if (text[0] == '-') {
        flags = clear_flag;
        name_begin = 1;
    } else if (text[0] == '+') {
        flags = set_flag;
        name_begin = 1;
    } else {
        flags = count_flag;
    }
    if (name_begin > name_end)
        name_begin = name_end;
    name = re::name(std::string(text + name_begin, text + name_end));
}

}  // namespace tal
