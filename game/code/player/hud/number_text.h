#pragma once
// Numbers as the player reads them.

#include <string>

namespace tal {

// "%d".
std::string int_to_string(int value);
// A "," before every group of three digits, counted from the right: 1234567 reads "1,234,567".
std::string grouped_number(int value);
// Minutes and seconds joined by ":", each at least two digits: 307 seconds read "05:07".
std::string timer_text(int seconds);

}  // namespace tal
