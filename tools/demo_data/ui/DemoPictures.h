#pragma once

#include <string>

// Writes "coin.image", "pc_cursor.image" and "loading.anim" (12 frames of the sequence "spin")
// into the folder; throws when a file cannot be written.
void WriteDemoPictures(const std::string& folder);
