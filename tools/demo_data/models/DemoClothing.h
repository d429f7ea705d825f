#pragma once

#include <string>

// Writes every item of the wearable categories of the catalogue: boxes around the body parts the
// item hides (a hat that hides the ears covers them), or a piece of its own where it hides none (a backpack, a bow),
// each in one colour, skinned to the avatar's bones that every species' rig has; each loose and in the
// "cac_<category>_<id>.vol" the game mounts while it is worn; the glasses and the chips' ties
// loose only. Also "Char_Creation.model", the
// character stage the menus hold while they show a character. Throws when a file cannot be
// written.
void WriteDemoClothing(const std::string& folder);
