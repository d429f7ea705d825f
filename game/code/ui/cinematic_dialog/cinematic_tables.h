#pragma once
// The cutscenes' portraits and backgrounds: the ids the rows of "CinematicDialogs.text" name and
// the pictures they show.

#include <string>

namespace tal {

inline constexpr int cinematic_portrait_count = 65;
inline constexpr int cinematic_background_count = 18;
inline constexpr const char* cinematic_default_background = "Cinematic_BG_default.image";

struct cinematic_picture {
    const char* id;
    const char* image;
};

const cinematic_picture& cinematic_portrait(int index);
// The index of the id, compared case-sensitively; -1 when the table has none.
int find_cinematic_portrait(const std::string& id);
const cinematic_picture& cinematic_background(int index);
// The image of the background id; the default background for any id not in the table.
const char* cinematic_background_image(const std::string& id);

}  // namespace tal
