#pragma once

#include <string>

// Writes the four species' characters (DemoBody.h), each on its species' rig: the model the
// player walks as in a level (the catalogue's character model, "Ch_Standard.model" for the dog)
// holding the pelvis, the collision spheres and every clip the avatar plays, each a short motion
// of its own (footsteps in "Walk", "GLOBAL_Throw" in "Throw" and "GLOBAL_Drop" in "Drop"); the
// store model the menus pose the character with (the catalogue's, "Store_Dog.model" for the dog),
// the pelvis and the clip "Idle" alone; and the ten body parts the catalogue names. All are
// textured with "demo.texture" until a skin is put on. Throws when one cannot be written.
void WriteDemoAvatar(const std::string& folder);
