#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/DemoVolume.h"

// The pictures of the character screen and the stores, for "front_end.vol", each with its origin
// at its centre: the boxes (category boxes, long item boxes owned and locked), the category icons,
// the lock, "new" and "equipped" marks, the small store icons, the five ability icons, the page
// arrows and counter, the coin icon, the character's stage and the turn and key prompts.
std::vector<DemoFile> StorePictures();
// The files not already named in the list are appended to it, so that pictures other screens
// share are packed once.
void AppendMissing(std::vector<DemoFile>& files, std::vector<DemoFile> more);

// The rows of "Talvenor.text" that the stores show (key, English, French, Spanish), the
// catalogue's item names among them.
std::vector<std::array<std::string, 4>> StoreTexts();
