#pragma once

#include <string>

// Writes "3d_Menu_Planet.model", the planet behind the front-end screens: a globe of blue seas,
// green and sandy lands and white poles, 7 units across its radius, skinned to one bone whose
// clip "Idle" turns it once round its axis in 20 seconds. Throws when it cannot be written.
void WriteDemoMenuPlanet(const std::string& folder);
