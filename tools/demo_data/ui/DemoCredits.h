#pragma once

#include "support/DemoVolume.h"

// "credits.txt": who made the demo, in the credits screen's markup (slot 1 the smaller font).
DemoFile DemoCredits();
