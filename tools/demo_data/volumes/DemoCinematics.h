#pragma once

#include <string>

// Writes the campaign's cinematics after the first ("d1.vol" is the game volumes'): "d3.vol" to
// "d23.vol", each holding "CinematicDialogs.text" with its rows "<n>_01", "<n>_02"... in the
// languages of the first one's sheet. Together they tell how the Hoppel house's coins are
// followed through the mall, the mines, Area 91 and the VEXCO works, and, after the story's
// end, out to the ghost ship and the graveyard.
void WriteDemoCinematics(const std::string& folder);
