#pragma once

#include <string>

// Writes the models of the things the player picks up and holds into the folder: "Coin.model" (a
// gold coin standing on its edge), the loot's "Coin_Gold.model" and "Coin_Plat.model" (larger coins
// in deeper gold and in platinum) and fruits ("Apple.model", "Banana.model", "Blueberry.model",
// "Cherry.model", "Pineapple.model", "Strawberry.model", "Watermelon.model"), "LevelCoin.model" (the chest that ends a
// level), the weapons "Hammer.model", "Umbrella.model" and "Controller.model", and the pickups the avatar drops them
// as, "Hammer_Pickup.model", "Umbrella_Pickup.model" and "Anvil4D_Pickup.model", each the
// weapon's shape half as large again so that it shows on the ground. The held weapons have their
// grip at the origin and point up +y, and their clip 0 rests while clip 1 acts: the hammer's
// "Swing", the umbrella's "Open" and the pad's "Shake".
void WriteDemoPickups(const std::string& folder);
