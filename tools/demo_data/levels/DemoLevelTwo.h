#pragma once

#include <string>

// Writes "12.vol" into the folder with the campaign's second level,
// "Level_HoppelHouse_02.lvl.scene": a hallway 8 units wide running 40 units along +z from the
// player start at the origin, walled in, with a step up onto a landing half way, a line of coins
// along it and the level coin's chest at its far end, checkpoints on the landing and round the
// chest; an agent waits on the way, a sentry robot on the landing and a cop beyond it, with their
// models (written first by WriteDemoEnemyModels).
void WriteDemoLevelTwo(const std::string& folder);
