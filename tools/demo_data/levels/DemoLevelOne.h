#pragma once

#include <string>

// Writes the campaign's first level into the folder: "demo.lvl.scene", a floor and three walls as
// models and as one collision mesh, entities of a few classes that hold every property type, a
// closed route round the floor and an open camera rail; and "11.vol", which holds that scene as
// "Level_HoppelHouse_01.lvl.scene" (without the nodes of classes the game does not have) with the
// level's ambient sound. Throws when it cannot be written.
void WriteDemoLevelOne(const std::string& folder);
