#pragma once

#include <string>

// Writes "figure.model", a small jointed figure skinned to a rig of five bones, with a
// textured body ("demo.texture") and a coloured head and arms, both under the light map
// "figure_light.texture" it writes too, and the clip "Wave" with the events "WaveUp" and
// "WaveDown", into the folder. Throws when it cannot be written.
void WriteDemoFigure(const std::string& folder);
