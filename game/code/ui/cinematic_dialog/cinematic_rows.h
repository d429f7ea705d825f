#pragma once
// The rows of one cutscene, read from "CinematicDialogs.text": the keys prefix + "_01",
// prefix + "_02", ... up to the first number without a row.

#include <array>
#include <string>
#include <vector>

#include "Gfx/Image/Image.h"
#include "Ui/TextLayout/TextLayout.h"

namespace tal {

inline constexpr const char* cinematic_sheet = "CinematicDialogs.text";

struct cinematic_row {
    // Left, then right: an index of the portrait table, -1 for none.
    std::array<int, 2> portrait = {-1, -1};
    // The text in pages of at most two lines, each anchored at its top-left corner; at least one.
    std::vector<Ostrel::TextLayout> pages;
    Ostrel::Reference<Ostrel::Image> background;
    // The voice's wave, or empty.
    std::string voice;
    // The portrait ids up to their first "_": two ids of one speaker show one character.
    std::array<std::string, 2> speaker;
};

// A portrait id that the table lacks, and a prefix without rows, end the process through the
// fatal error.
std::vector<cinematic_row> load_cinematic_rows(const char* prefix);

}  // namespace tal
