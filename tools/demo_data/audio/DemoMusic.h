#pragma once

#include <string>

// Writes the level music into the folder, loose as music is streamed: one short looping Vorbis
// tune per cue of the game's level music table ("Music_HoppelHouse.wave" and the ten others, each
// its own melody and key) and the score screen's "Music_ScoreLoop.wave".
void WriteDemoMusic(const std::string& folder);
