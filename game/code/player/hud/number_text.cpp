/*
 * Formats integers for display, with the other functions building on int_to_string.
 */
#include "player/hud/number_text.h"

#include <cstdio>

namespace tal {

namespace {

std::string two_digits(int value)
{
    const std::string text = int_to_string(value);
    return text.size() == 1 ? "0" + text : text;
}

}  // namespace

std::string int_to_string(int value)
{
    // Room for the 11 characters of -2147483648 and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string grouped_number(int value)
{
    const std::string plain = int_to_string(value);
    // The sign stays in front of the first group.
    const std::size_t first_digit = plain[0] == '-' ? 1 : 0;
    const std::size_t digits = plain.size() - first_digit;
    std::string grouped = plain.substr(0, first_digit);
    for (std::size_t i = 0; i < digits; ++i) {
        // With 7 digits the commas come before i = 1 and i = 4, where 6 and 3 digits remain.
        if (i > 0 && (digits - i) % 3 == 0)
            grouped += ',';
        grouped += plain[first_digit + i];
    }
    return grouped;
}

std::string timer_text(int seconds)
{
    // Minutes are not folded into hours: 6000 seconds read "100:00".
    return two_digits(seconds / 60) + ":" + two_digits(seconds % 60);
}

}  // namespace tal
