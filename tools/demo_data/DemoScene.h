#pragma once

#include <string>

// Writes "demo.lvl.scene" into the folder: a floor and three walls as models and as one
// collision mesh, entities of a few classes that hold every property type, a closed route round
// the floor and an open camera rail. Throws when it cannot be written.
void WriteDemoScene(const std::string& folder);
