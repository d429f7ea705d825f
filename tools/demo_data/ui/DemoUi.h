#pragma once

#include <string>

// Writes the menu pictures into the folder: "button_normal.image", "button_highlighted.image"
// and "button_disabled.image" (240 x 56, origin at the centre) and "panel.image" (360 x 320,
// origin at the centre), the message box's "messageBox.image" (780 x 460) and
// "pauseScreen_btn.image" (300 x 64), both with the origin at the centre, and the four corner
// brackets "selectBracket_topLeft.image", "selectBracket_topRight.image",
// "selectBracket_bottomLeft.image" and "selectBracket_bottomRight.image" (24 x 24, the origin 4
// pixels outside the corner they frame); throws when a file cannot be written.
void WriteDemoUi(const std::string& folder);
