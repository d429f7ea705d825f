#pragma once

#include <string>

// Writes the pictures of the character creation screens into the folder, each with its origin at
// its centre: the stage the character stands on, "characterStage.image" (400 x 520, its floor
// 140 pixels below the centre); the body box "itemBox.image" (128 x 128); a head for each
// species, "head_bird.image", "head_horse.image", "head_cat.image" and "head_dog.image"
// (88 x 88); the turn prompts "button_leftTrigger.image" and "button_rightTrigger.image" (pad
// triggers, 80 x 56) and "button_kb_L.image" and "button_kb_R.image" (key caps, 56 x 56); and the
// select arrow "navArrow_right.image" (72 x 56). Throws when a file cannot be written.
void WriteDemoCharacterScreens(const std::string& folder);
