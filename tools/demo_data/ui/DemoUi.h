#pragma once

#include <string>

// Writes the menu pictures into the folder: "button_normal.image", "button_highlighted.image"
// and "button_disabled.image" (240 x 56, origin at the centre) and "panel.image" (360 x 320,
// origin at the centre); throws when a file cannot be written.
void WriteDemoUi(const std::string& folder);
