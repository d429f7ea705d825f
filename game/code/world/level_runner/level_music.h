#pragma once
// Which music a level plays: one cue per group of level scenes, and the score screen's loop once
// the level is finished.

#include <span>

namespace tal {

inline constexpr const char* default_level_music = "TitleMusic";
inline constexpr const char* score_music = "Music_ScoreLoop";

struct level_music_row {
    const char* cue;
    // Up to nine scenes; the list ends at the first null.
    const char* scenes[9];
};

// The cue of the last row that names the scene (byte for byte), else default_level_music.
const char* find_level_music(std::span<const level_music_row> rows, const char* scene);
// The same over the game's table.
const char* level_music_cue(const char* scene);

}  // namespace tal
