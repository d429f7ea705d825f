#pragma once

#include <string>

// Writes the model the demo level's tutorial points show into the folder: "Tutorial_QMark.model", a
// yellow question mark skinned whole to its one bone "Root", with the clip "Idle" that turns it
// once round the vertical and bobs it in 2 seconds. Throws when they cannot be written.
void WriteDemoEntityModels(const std::string& folder);
