#pragma once
// The stores' purchase question; their fonts and layouts are the screen frame's.

#include <cstddef>
#include <string>

#include "ui/screen_frame/screen_frame.h"

namespace tal {

// The question's longest form in bytes: the stores format it into 256 bytes.
inline constexpr std::size_t purchase_question_limit = 255;
// "<asking> <price>?", cut at a character boundary so that it stays within the limit.
std::string purchase_question(const char* asking, int price);

}  // namespace tal
