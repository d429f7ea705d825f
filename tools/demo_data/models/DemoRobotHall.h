#pragma once

#include <string>

// Writes the props of the giant robot's hall into the folder: "Robot_Hatch.model", a hatch in the
// floor whose lid swings up and back ("Open"), and "Robot_Wire.model", a junction box on a wall
// with a cable reaching out from it that snaps and drops, sparking at its end ("Snap").
void WriteDemoRobotHall(const std::string& folder);
