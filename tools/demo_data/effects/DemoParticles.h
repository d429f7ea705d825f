#pragma once

#include <string>

// Writes "demo.pfb" (with the effects of DemoEventEffects.h) and the textures its renderers name
// ("spark.texture", "beam.texture") into the folder.
void WriteDemoParticles(const std::string& folder);
