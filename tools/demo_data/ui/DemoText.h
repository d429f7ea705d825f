#pragma once

#include <string>

#include "font/FontFace.h"

// Writes the three fonts of the heads-up display and the menus, rendered from the TrueType font,
// each with an outline and a shadow variant, and the sheets "Talvenor.text" and "pc.text" in
// English, French and Spanish, into the folder; throws when one cannot be made or written.
void WriteDemoText(const std::string& folder, const tools::FontFace& trueTypeFont);
