#pragma once

#include <vector>

#include "support/DemoVolume.h"

// The pictures of the controls screen and the options pages, packed into "permanent.vol":
// "navOption.image" (their text buttons), "pageCounter.image" and the small arrows of the volume
// rows, and the pad's buttons, d-pad arrows, triggers and start button, each with its origin at
// the centre.
std::vector<DemoFile> DemoControlsArt();
