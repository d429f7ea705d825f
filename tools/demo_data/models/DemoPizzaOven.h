#pragma once

#include <string>

// Writes the mall boss's models into the folder: "Pizza_Oven.model", a brick oven 3 high facing
// +z with its mouth at the height the pizzas leave from, the spheres that take the avatar's blows
// at its front left corner, and the clips "Idle", "GetHit", "Attack_01", "Attack_Fire", "Angry" and
// "Death"; and "Pizza.model", a flat pizza 0.6 across. Throws when they cannot be written.
void WriteDemoPizzaOven(const std::string& folder);
