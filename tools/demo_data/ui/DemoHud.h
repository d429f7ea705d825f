#pragma once

#include <string>

// Writes the heads-up display's content into the folder: its pictures (the heart and boss
// meters, the portal frame, two sparkles, five ability badges, the coin and clock icons, the
// result banner and the score panel; "coin.image" is the demo coin), the heart and boss fill
// textures and "ui_arrow.model"; throws when a file cannot be written.
void WriteDemoHud(const std::string& folder);
