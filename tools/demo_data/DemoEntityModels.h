#pragma once

#include <string>

// Writes the models the demo level's entities show into the folder: "Tutorial_QMark.model", a
// yellow question mark skinned whole to its one bone "Root", with the clip "Idle" that turns it
// once round the vertical and bobs it in 2 seconds; and "Coin.model", a golden coin standing on
// its edge, 0.3 above its position. Throws when they cannot be written.
void WriteDemoEntityModels(const std::string& folder);
